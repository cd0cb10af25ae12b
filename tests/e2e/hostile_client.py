#!/usr/bin/env python3
"""Clients that break the host's rules, against a running game, over loopback only.

    hostile_client.py PORT SEAT_CODE SPECTATOR_CODE

Each case prints one line "CASE: what happened"; the script ends with status 0 when every case
got the answer a host must give, 1 otherwise. The WebSocket framing here is the test's own,
just enough to say what a misbehaving client says.
"""
import base64
import os
import socket
import struct
import sys
import time

HOST = "127.0.0.1"


def connect(port, origin=None, extra=b""):
    sock = socket.create_connection((HOST, port), timeout=5)
    key = base64.b64encode(os.urandom(16)).decode()
    head = (f"GET /ws HTTP/1.1\r\nHost: {HOST}:{port}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
            f"Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: daxo\r\n")
    if origin:
        head += f"Origin: {origin}\r\n"
    sock.sendall(head.encode() + extra + b"\r\n")
    answer = b""
    while b"\r\n\r\n" not in answer:
        got = sock.recv(4096)
        if not got:
            break
        answer += got
    status = answer.split(b"\r\n", 1)[0].decode(errors="replace")
    return sock, status, answer.split(b"\r\n\r\n", 1)[-1]


def frame(payload, opcode=0x1):
    mask = os.urandom(4)
    length = len(payload)
    if length < 126:
        head = struct.pack("!BB", 0x80 | opcode, 0x80 | length)
    else:
        head = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, length)
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def close_code(sock, already=b""):
    """Reads frames until a close; its code, or None when the connection just ended."""
    data = already
    deadline = time.time() + 5
    while time.time() < deadline:
        while len(data) >= 2:
            opcode = data[0] & 0x0F
            length = data[1] & 0x7F
            start = 2
            if length == 126:
                if len(data) < 4:
                    break
                length = struct.unpack("!H", data[2:4])[0]
                start = 4
            elif length == 127:
                if len(data) < 10:
                    break
                length = struct.unpack("!Q", data[2:10])[0]
                start = 10
            if len(data) < start + length:
                break
            payload = data[start:start + length]
            data = data[start + length:]
            if opcode == 0x8:
                return struct.unpack("!H", payload[:2])[0] if len(payload) >= 2 else 1005
        try:
            got = sock.recv(65536)
        except (socket.timeout, ConnectionResetError):
            return None
        if not got:
            return None
        data += got
    return None


def flood(sock, frames):
    """Sends the frames until the host stops listening."""
    try:
        for f in frames:
            sock.sendall(f)
    except (BrokenPipeError, ConnectionResetError):
        pass


def keys_message(count):
    # Kind 7, then each key: its time (u32 ms), the form (0 a character) and the code; x is no
    # key of the duel, so what gets through before the drop moves nobody.
    body = b"".join(struct.pack("<IBB", i, 0, ord("x")) for i in range(count))
    return bytes([7]) + body


def main():
    port, seat_code, spectator_code = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    failures = 0

    def report(case, ok, what):
        nonlocal failures
        print(f"{case}: {what}")
        if not ok:
            failures += 1

    _, status, _ = connect(port, origin="http://evil.example")
    report("foreign origin", " 403 " in status + " ", status)

    sock, status, rest = connect(port)
    sock.sendall(frame(b"0" * 32))
    code = close_code(sock, rest)
    report("wrong code", code == 1008, f"{status}, closed with {code}")

    sock, status, rest = connect(port)
    sock.sendall(frame(spectator_code.encode()))
    sock.sendall(frame(b"x" * 200, opcode=0x2))
    code = close_code(sock, rest)
    # The host reads no further than the limit, so the rest of the message is still unread when
    # it closes, and the close may come as a reset; the host's log says why all the same.
    report("oversize message", code in (1008, None), f"{status}, closed with {code}")

    sock, status, rest = connect(port)
    sock.sendall(frame(spectator_code.encode()))
    flood(sock, [frame(bytes([1, ord("D"), ord("X"), 1]), opcode=0x2)] * 300)
    code = close_code(sock, rest)
    # A flooder still sending when the host closes may meet a reset before it reads the close;
    # the host's log, read after, says why all the same.
    report("spectator's flood", code in (1008, None), f"{status}, closed with {code}")

    # The seat taken by a stranger who floods it: dropped, and the seat is free again after.
    sock, status, rest = connect(port)
    sock.sendall(frame(seat_code.encode()))
    flood(sock, [frame(bytes([1, ord("D"), ord("X"), 1]), opcode=0x2)] +
          [frame(keys_message(1), opcode=0x2)] * 200)
    code = close_code(sock, rest)
    report("seat's flood", code in (1008, None), f"{status}, closed with {code}")

    sock = socket.create_connection((HOST, port), timeout=5)
    sock.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + b"a" * 8192 + b"\r\n\r\n")
    try:
        answer = sock.recv(4096)
    except (socket.timeout, ConnectionResetError):
        answer = b""
    report("oversize head", not answer.startswith(b"HTTP/1.1 200"), f"{answer[:20]!r}")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

// The network's plain parts: the codes, the addresses and links, the files the server may serve,
// the rules a viewer must keep and the backlog of one that falls behind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/websocket/ws_access_code.h"
#include "platform/websocket/ws_address.h"
#include "platform/websocket/ws_join_url.h"
#include "platform/websocket/ws_static_path.h"
#include "platform/websocket/ws_viewer_backlog.h"
#include "platform/websocket/ws_viewer_rules.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Two codes that differ in each of their 32 digits. In the tests of the viewer rules the first is
// the seat's and the second the spectators'.
constexpr std::string_view kCode = "00112233445566778899aabbccddeeff";
constexpr std::string_view kOtherCode = "ffeeddccbbaa99887766554433221100";

// value() throws when the text does not parse, so a mistyped constant ends the test at once
// instead of giving some other code.
AccessCode Code(std::string_view text) {
    return ParseAccessCode(text).value();
}

TEST(AccessCode, FreshCodesDifferAndReadBack) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const AccessCode code = NewAccessCode();
        const std::string text = code.Text();
        ASSERT_EQ(text.size(), 32u);
        EXPECT_EQ(ParseAccessCode(text).value().bits, code.bits);
        EXPECT_TRUE(SameCode(code, text));
        seen.insert(text);
    }
    // The set drops duplicates, so 64 entries mean that no two of the 64 codes were the same.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(AccessCode, OnlyExactlyThirtyTwoLowerCaseDigitsAreACode) {
    EXPECT_EQ(Code(kCode).Text(), kCode);
    // One digit short, one too many, capitals, a letter past f, then a blank and a line break in
    // place of a digit. The last two have the right length of 32, so counting characters would not
    // be enough, and nothing is trimmed.
    for (const std::string_view text :
         {"", "00112233445566778899aabbccddeef", "00112233445566778899aabbccddeeff0",
          "00112233445566778899AABBCCDDEEFF", "00112233445566778899aabbccddeefg",
          " 0112233445566778899aabbccddeeff", "00112233445566778899aabbccddeef\n"}) {
        EXPECT_FALSE(ParseAccessCode(text)) << '"' << text << '"';
    }
}

TEST(AccessCode, SameCodeWantsEveryDigit) {
    const AccessCode code = Code(kCode);
    EXPECT_TRUE(SameCode(code, kCode));
    EXPECT_FALSE(SameCode(code, kOtherCode));
    EXPECT_FALSE(SameCode(code, "00112233445566778899aabbccddeefe"));  // the last digit
    EXPECT_FALSE(SameCode(code, "10112233445566778899aabbccddeeff"));  // the first
    // A right beginning is not enough: 31 matching digits are refused for their length.
    EXPECT_FALSE(SameCode(code, kCode.substr(0, 31)));
    EXPECT_FALSE(SameCode(code, ""));
}

struct AddressCase {
    std::string_view text;
    bool valid;
    std::string_view host;
    std::uint16_t port;
};

TEST(HostAddress, ListenAddressesFillInTheDefaults) {
    const AddressCase cases[] = {
        {"", true, "127.0.0.1", 7600},
        {":7601", true, "127.0.0.1", 7601},
        {"0.0.0.0", true, "0.0.0.0", 7600},
        {"0.0.0.0:80", true, "0.0.0.0", 80},
        {"[::1]", true, "::1", 7600},
        {"[::]:9000", true, "::", 9000},
        {"spielhalle.example:7600", true, "spielhalle.example", 7600},
        {"localhost", true, "localhost", 7600},
        {":0", false, "", 0},
        {":65536", false, "", 0},
        {":65535", true, "127.0.0.1", 65535},
        {":", false, "", 0},
        {":+80", false, "", 0},
        {":000080", false, "", 0},
        {"::1", false, "", 0},  // an IPv6 address needs its brackets
        {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},
        {"[127.0.0.1]", false, "", 0},
        {"300.1.1.1", false, "", 0},
        {"1.2.3", false, "", 0},
        {"-bad.example", false, "", 0},
        {"a..b", false, "", 0},
        {"a_b", false, "", 0},
        {"host/path", false, "", 0},
    };
    for (const AddressCase& c : cases) {
        const auto address = ParseListenAddress(c.text);
        // An ASSERT, because the lines below look into the address and must not run when it is
        // missing.
        ASSERT_EQ(address.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(address->host, c.host) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
        }
    }
}

TEST(HostAddress, LinksNameAnAddressOthersCanReach) {
    struct Case {
        std::string listen;
        std::vector<std::string> interfaces;
        std::string link;
    };
    // The order matters: the loopback and link-local addresses come first, so taking the first
    // entry unseen would fail the cases below.
    const std::vector<std::string> lan = {"127.0.0.1",   "::1",         "fe80::1",
                                          "192.168.1.5", "2001:db8::5", "10.0.0.7"};
    const Case cases[] = {
        {"127.0.0.1", lan, "127.0.0.1"},
        {"192.168.1.5", lan, "192.168.1.5"},
        {"spielhalle", lan, "spielhalle"},
        {"0.0.0.0", lan, "192.168.1.5"},
        {"::", lan, "192.168.1.5"},
        {"::", {"::1", "fe80::1", "2001:db8::5"}, "2001:db8::5"},
        // Listening on every IPv4 interface, an IPv6 address cannot be reached.
        {"0.0.0.0", {"127.0.0.1", "2001:db8::5"}, "127.0.0.1"},
        {"0.0.0.0", {}, "127.0.0.1"},
        {"::", {"::1"}, "::1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkHostOf(c.listen, c.interfaces), c.link) << c.listen;
}

TEST(HostAddress, TextPutsBracketsAroundIpv6Only) {
    // The brackets keep the address's colons apart from the one before the port. The extra
    // parentheses are for the macro, which would otherwise split its arguments at the comma inside
    // the braces.
    EXPECT_EQ((HostAddress{"::1", 7600}.Text()), "[::1]:7600");
    EXPECT_EQ((HostAddress{"10.0.0.2", 80}.Text()), "10.0.0.2:80");
}

TEST(JoinUrl, ReadsTheLinksTheHostGivesAndRoundTrips) {
    // These name their port, so that Text() can be compared with the link letter by letter.
    const std::string links[] = {
        "http://127.0.0.1:7600/#" + std::string(kCode),
        "https://spielhalle.example:8443/#" + std::string(kCode),
        "http://[::1]:7600/#" + std::string(kCode),
    };
    for (const std::string& link : links) {
        const auto url = ParseJoinUrl(link);
        ASSERT_TRUE(url) << link;
        EXPECT_EQ(url->Text(), link);
    }
    // The scheme may be in capitals, and a link without a port takes the scheme's own, 80 here and
    // 443 for https below, not the 7600 of a listening address.
    const auto url = ParseJoinUrl("HTTP://10.1.2.3/#" + std::string(kCode));
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->tls);
    EXPECT_EQ(url->address.host, "10.1.2.3");
    EXPECT_EQ(url->address.port, 80);
    EXPECT_EQ(ParseJoinUrl("https://a.example/#" + std::string(kCode))->address.port, 443);
}

TEST(JoinUrl, RefusesAnythingElse) {
    const std::string code(kCode);
    // Apart from the empty one, these are good links spoilt in one place: the scheme, the path, a
    // query, a user name, the host, the port or the code. An empty host is refused here, although
    // ParseListenAddress() fills one in: a joiner has to be told where to go.
    const std::string links[] = {
        "",
        "127.0.0.1:7600/#" + code,
        "ws://127.0.0.1:7600/#" + code,
        "ftp://127.0.0.1:7600/#" + code,
        "http://127.0.0.1:7600/" + code,
        "http://127.0.0.1:7600#" + code,
        "http://127.0.0.1:7600/ws#" + code,
        "http://127.0.0.1:7600/?x=1#" + code,
        "http://user@127.0.0.1:7600/#" + code,
        "http://:7600/#" + code,
        "http://127.0.0.1:/#" + code,
        "http://127.0.0.1:7600/#",
        "http://127.0.0.1:7600/#" + code + "0",
        "http://127.0.0.1:7600/#" + code.substr(1),
        "http://127.0.0.1:7600/# " + code,
        "http://127.0.0.1:99999/#" + code,
    };
    for (const std::string& link : links) {
        EXPECT_FALSE(ParseJoinUrl(link)) << link;
    }
}

TEST(StaticPath, ServesPlainNamesInsideTheFolderOnly) {
    // The result is relative to the web folder and has no slash in front; "/" alone stands for the
    // start page.
    const std::pair<std::string_view, std::string_view> served[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/daxo_web.js", "daxo_web.js"},
        {"/assets/font-8x16.png", "assets/font-8x16.png"},
    };
    for (const auto& [path, file] : served) {
        // value_or puts a readable word in place of a refused path, so a failure prints it instead
        // of reading an empty result.
        EXPECT_EQ(StaticFilePath(path).value_or("(refused)"), file) << path;
    }
    // A path is refused, not repaired: ".." is not resolved, "%2e" not decoded and a double slash
    // not joined. Names that begin with a dot are out at any depth, and so are backslashes, blanks
    // and bytes beyond ASCII.
    for (const std::string_view path :
         {"", "index.html", "/..", "/../etc/passwd", "/a/../../b", "/.git/config", "/.hidden",
          "/a/.b", "//index.html", "/a//b", "/a/", "/a\\b", "/a%2e%2e", "/a b", "/a?b",
          "/caf\xc3\xa9"}) {
        EXPECT_FALSE(StaticFilePath(path)) << path;
    }
    // Nothing but plain letters, so its length is the one reason to refuse it.
    EXPECT_FALSE(StaticFilePath("/" + std::string(300, 'a')));
}

TEST(StaticPath, ContentTypesOfThePagesFilesOnly) {
    EXPECT_EQ(StaticContentType("index.html").value_or(""), "text/html; charset=utf-8");
    EXPECT_EQ(StaticContentType("daxo_web.wasm").value_or(""), "application/wasm");
    EXPECT_EQ(StaticContentType("daxo_web.js").value_or(""), "text/javascript");
    EXPECT_FALSE(StaticContentType("README"));
    EXPECT_FALSE(StaticContentType("notes.txt"));
    // Only the last ending counts; the ".html" in the middle does not make it a page.
    EXPECT_FALSE(StaticContentType("page.html.bak"));
}

using Kind = ViewerVerdict::Kind;

// Builds the rules with kCode for the seat and kOtherCode for spectators. Time is passed in by the
// caller, so the tests below move it by hand and do not sleep.
ViewerRules Rules(Clock::time_point start) {
    return ViewerRules(Code(kCode), Code(kOtherCode), ViewerLimits{}, start);
}

TEST(ViewerRules, TheFirstMessageMustBeACode) {
    const Clock::time_point start{};
    struct Case {
        std::string_view first;
        Kind kind;
        ViewerRole role;
    };
    // The third text differs from the seat's code in its last digit alone. After a refusal the
    // role is still `waiting`, so a dropped viewer has at no time held a place.
    const Case cases[] = {
        {kCode, Kind::admit_seat, ViewerRole::seat},
        {kOtherCode, Kind::admit_spectator, ViewerRole::spectator},
        {"00112233445566778899aabbccddeefe", Kind::drop, ViewerRole::waiting},
        {"", Kind::drop, ViewerRole::waiting},
        {"\x01\x02", Kind::drop, ViewerRole::waiting},
    };
    for (const Case& c : cases) {
        ViewerRules rules = Rules(start);
        EXPECT_EQ(rules.Take(c.first, start).kind, c.kind) << c.first;
        EXPECT_EQ(rules.Role(), c.role) << c.first;
    }
    ViewerRules wrong = Rules(start);
    EXPECT_EQ(wrong.Take("nope", start), (ViewerVerdict{Kind::drop, "sent a wrong code"}));
}

TEST(ViewerRules, SeatMessagesAreDeliveredSpectatorsIgnored) {
    const Clock::time_point start{};
    ViewerRules seat = Rules(start);
    seat.Take(kCode, start);
    EXPECT_EQ(seat.Take("k", start + 1s).kind, Kind::deliver);
    // A second code is only a message now.
    EXPECT_EQ(seat.Take(kOtherCode, start + 2s).kind, Kind::deliver);
    ViewerRules spectator = Rules(start);
    spectator.Take(kOtherCode, start);
    EXPECT_EQ(spectator.Take("k", start + 1s).kind, Kind::ignore);
    // The role is settled by the first message: a spectator who sends the seat's code later does
    // not move up to the seat.
    EXPECT_EQ(spectator.Take(kCode, start + 2s).kind, Kind::ignore);
}

TEST(ViewerRules, AMessageOverTheLimitDropsAtEveryStage) {
    const Clock::time_point start{};
    const std::string longest(125, 'k');
    const std::string over(126, 'k');
    ViewerRules waiting = Rules(start);
    // The reason is the length and not a wrong code, so the size is judged before the text is
    // compared with the codes.
    EXPECT_EQ(waiting.Take(over, start),
              (ViewerVerdict{Kind::drop, "sent a message over 125 bytes"}));
    ViewerRules seat = Rules(start);
    seat.Take(kCode, start);
    // 125 bytes are still within the limit; it takes the 126th to drop the viewer.
    EXPECT_EQ(seat.Take(longest, start).kind, Kind::deliver);
    EXPECT_EQ(seat.Take(over, start).kind, Kind::drop);
}

// keys: how many messages come, `every` apart; whether the last one is still allowed.
struct RateCase {
    std::string_view name;
    int keys;
    std::chrono::microseconds every;
    bool allowed;
};

TEST(ViewerRules, TheKeyRateAllowsAPersonAndABurstButNotAFlood) {
    // The limit is 60 a second with a burst of 60. One message in 16667 us is 59.999 a second,
    // just inside, and has to hold for 3600 messages. One in 15000 us is 66.7 a second, and the
    // excess has to show within 1000 messages, which is 15 seconds.
    const RateCase cases[] = {
        {"sixty at once, as after a stall", 60, 0us, true},
        {"sixty-one at once", 61, 0us, false},
        {"a minute of steady keys at the limit", 3600, 16667us, true},
        {"a few seconds slightly faster", 1000, 15000us, false},
        {"thirty a second for a minute", 1800, 33333us, true},
    };
    for (const RateCase& c : cases) {
        const Clock::time_point start{};
        ViewerRules rules = Rules(start);
        rules.Take(kCode, start);
        Kind last = Kind::deliver;
        // Stops at the first verdict that is not `deliver`, so `last` keeps the refusal and no
        // later message can cover it.
        for (int i = 0; i < c.keys && last == Kind::deliver; ++i) {
            last = rules.Take("k", start + 1s + i * c.every).kind;
        }
        EXPECT_EQ(last == Kind::deliver, c.allowed) << c.name;
    }
}

TEST(ViewerRules, ASpectatorsFloodDropsItToo) {
    const Clock::time_point start{};
    ViewerRules spectator = Rules(start);
    spectator.Take(kOtherCode, start);
    // Sixty at one instant are passed over without harm and the next one drops the viewer: ignored
    // messages use up the allowance just as delivered ones do.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(spectator.Take("k", start).kind, Kind::ignore);
    }
    EXPECT_EQ(spectator.Take("k", start).kind, Kind::drop);
}

TEST(ViewerRules, TheRateIsRegainedAfterAPause) {
    const Clock::time_point start{};
    ViewerRules rules = Rules(start);
    rules.Take(kCode, start);
    // Uses up the whole burst at one instant. The code sent at the same moment has not cost one of
    // the sixty.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(rules.Take("k", start).kind, Kind::deliver);
    }
    EXPECT_EQ(rules.Take("k", start + 1s).kind, Kind::deliver);
    // A clock that seems to run back gives nothing back.
    ViewerRules back = Rules(start + 10s);
    back.Take(kCode, start + 10s);
    // The allowance must be spent first, so that the next message depends wholly on what the clock
    // gives back.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(back.Take("k", start + 10s).kind, Kind::deliver);
    }
    EXPECT_EQ(back.Take("k", start).kind, Kind::drop);
}

// Makes a message of `size` equal characters; different characters let a test tell at Front()
// which message it has. The tests below also call the backlog's own Bytes(), which is the sum of
// the waiting sizes.
ViewerBacklog::Message Bytes(std::size_t size, char c = 'x') {
    return std::make_shared<const std::string>(size, c);
}

TEST(ViewerBacklog, ANewViewerGetsTheFullStateFirst) {
    ViewerBacklog backlog(BacklogLimits{});
    const Clock::time_point start{};
    EXPECT_TRUE(backlog.NeedsFullState());
    backlog.Add(Bytes(10), start);
    EXPECT_TRUE(backlog.Empty());  // the full state shows it
    // From here on messages are queued. Until this call Add() leaves them out, because the full
    // state still to be taken will contain their effect.
    backlog.FullStateTaken();
    backlog.Add(Bytes(10, 'a'), start);
    backlog.Add(Bytes(20, 'b'), start);
    EXPECT_EQ(backlog.Bytes(), 30u);
    EXPECT_EQ(*backlog.Front(), std::string(10, 'a'));
    backlog.PopFront();
    EXPECT_EQ(*backlog.Front(), std::string(20, 'b'));
    // 10 + 20 bytes were waiting; taking out the first must lower the sum as well, or the viewer
    // would later be judged by bytes already sent.
    EXPECT_EQ(backlog.Bytes(), 20u);
    // The full state that a new viewer needs does not count as falling behind.
    EXPECT_EQ(backlog.TimesBehind(), 0);
}

struct BehindCase {
    std::string_view name;
    std::size_t waiting_bytes;      // already waiting, in 1 kB messages
    std::chrono::milliseconds age;  // of the oldest, when the next comes
    std::size_t next;
    bool behind;
};

TEST(ViewerBacklog, AViewerBehindLosesItsBacklogForOneFullState) {
    // Both limits are inclusive. 63 kB and 1024 bytes make exactly 65536 and stay, while one byte
    // on top of 64 kB is too much; 1000 ms stay and 1001 do not. The last case has nothing
    // waiting: a single message of 65537 bytes is over the limit by itself.
    const BehindCase cases[] = {
        {"a little waiting, briefly", 4 * 1024, 100ms, 100, false},
        {"up to 64 kB", 63 * 1024, 100ms, 1024, false},
        {"over 64 kB", 64 * 1024, 100ms, 1, true},
        {"waiting just 1 s", 1024, 1000ms, 10, false},
        {"waiting over 1 s", 1024, 1001ms, 10, true},
        {"one message bigger than it all", 0, 0ms, 64 * 1024 + 1, true},
    };
    for (const BehindCase& c : cases) {
        ViewerBacklog backlog(BacklogLimits{});
        // Without this the backlog would still want its first full state, and the cases expected
        // to keep up would fail.
        backlog.FullStateTaken();
        const Clock::time_point start{};
        for (std::size_t i = 0; i < c.waiting_bytes / 1024; ++i) {
            // Added at the same instant, so the oldest message is exactly c.age old when the next
            // one comes.
            backlog.Add(Bytes(1024), start);
        }
        backlog.Add(Bytes(c.next), start + c.age);
        EXPECT_EQ(backlog.NeedsFullState(), c.behind) << c.name;
        // When the viewer is behind, the message just added goes too, since the full state to come
        // covers it along with the rest.
        EXPECT_EQ(backlog.Empty(), c.behind) << c.name;
        EXPECT_EQ(backlog.TimesBehind(), c.behind ? 1 : 0) << c.name;
    }
}

TEST(ViewerBacklog, AnEmptyBacklogNeverCountsAsWaiting) {
    ViewerBacklog backlog(BacklogLimits{});
    backlog.FullStateTaken();
    const Clock::time_point start{};
    backlog.Add(Bytes(10), start);
    // Nothing is left waiting, so there must be no oldest message whose age could be held against
    // the next one, 60 seconds later.
    backlog.PopFront();
    // Long after the last message went out, a new one is simply the next.
    backlog.Add(Bytes(10), start + 60s);
    EXPECT_FALSE(backlog.NeedsFullState());
    EXPECT_FALSE(backlog.Empty());
}

}  // namespace

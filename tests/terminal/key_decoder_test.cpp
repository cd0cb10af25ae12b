// The key decoder as a table: the bytes of each read, and the key values they give.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"

namespace {

KeyValue Ch(unsigned char c) {
    return CharacterKey(c);
}
KeyValue Ext(unsigned char scan_code) {
    return ExtendedKey(scan_code);
}

enum class Then { Nothing, Timeout };

struct Case {
    const char* name;
    std::vector<std::string> reads;  // one entry per read
    Then then;                       // what happens after the last read
    std::vector<KeyValue> keys;
};

std::vector<KeyValue> Decode(const Case& c) {
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    for (const std::string& read : c.reads)
        decoder.Feed(read, keys);
    if (c.then == Then::Timeout)
        decoder.Timeout(keys);
    return keys;
}

std::string Printable(const std::vector<KeyValue>& keys) {
    std::string out;
    for (const KeyValue& key : keys) {
        out += '[';
        for (unsigned char c : key)
            out += std::to_string(c) + ' ';
        out += ']';
    }
    return out;
}

const Then N = Then::Nothing;
const Then T = Then::Timeout;

// clang-format off
const std::vector<Case> kCases = {
    // Characters.
    {"letters and digits",     {"aZ19"},                 N, {Ch('a'), Ch('Z'), Ch('1'), Ch('9')}},
    {"space and signs",        {" +-"},                  N, {Ch(' '), Ch('+'), Ch('-')}},
    {"enter as CR",            {"\r"},                   N, {Ch(13)}},
    {"enter as LF",            {"\n"},                   N, {Ch(13)}},
    {"backspace as DEL",       {"\x7f"},                 N, {Ch(8)}},
    {"backspace as BS",        {"\b"},                   N, {Ch(8)}},
    {"tab",                    {"\t"},                   N, {Ch(9)}},
    {"ctrl letters",           {"\x01\x03\x1a"},         N, {Ch(1), Ch(3), Ch(26)}},
    {"ctrl space",             {std::string(1, '\0')},   N, {Ext(3)}},
    {"u umlaut",               {"\xc3\xbc"},             N, {Ch(129)}},
    {"sharp s",                {"\xc3\x9f"},             N, {Ch(225)}},
    {"capital U umlaut",       {"\xc3\x9c"},             N, {Ch(154)}},
    {"utf-8 split over reads", {"\xc3", "\xbc"},         N, {Ch(129)}},
    {"three-byte utf-8 split", {"\xe2\x96", "\x91"},     N, {Ch(176)}},  // light shade
    {"no code page character", {"\xe2\x82\xac" "a"},     N, {Ch('a')}},  // euro sign dropped
    {"emoji dropped",          {"\xf0\x9f\x98\x80" "b"}, N, {Ch('b')}},
    {"stray continuation",     {"\x80" "c"},             N, {Ch('c')}},
    {"cut-short character",    {"\xc3" "d"},             N, {Ch('d')}},
    {"overlong encoding",      {"\xc0\xaf" "e"},         N, {Ch('e')}},

    // Esc.
    {"lone esc waits",         {"\x1b"},                 N, {}},
    {"lone esc after grace",   {"\x1b"},                 T, {Ch(27)}},
    {"esc then a letter",      {"\x1bj"},                N, {Ch(27), Ch('j')}},
    {"esc esc",                {"\x1b\x1b"},             T, {Ch(27), Ch(27)}},
    {"esc then enter",         {"\x1b\r"},               N, {Ch(27), Ch(13)}},
    {"esc, then a sequence",   {"\x1b\x1b[A"},           N, {Ch(27), Ext(72)}},
    {"sequence, then esc",     {"\x1b[B\x1b"},           T, {Ext(80), Ch(27)}},
    {"timeout without esc",    {"x"},                    T, {Ch('x')}},

    // Cursor keys, CSI and SS3.
    {"arrows",                 {"\x1b[A\x1b[B\x1b[D\x1b[C"}, N, {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"arrows, application",    {"\x1bOA\x1bOB\x1bOD\x1bOC"}, N, {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"home and end",           {"\x1b[H\x1b[F\x1bOH\x1bOF"}, N, {Ext(71), Ext(79), Ext(71), Ext(79)}},
    {"home and end by number", {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, N, {Ext(71), Ext(79), Ext(71), Ext(79)}},
    {"insert delete pages",    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, N, {Ext(82), Ext(83), Ext(73), Ext(81)}},
    {"ctrl left and right",    {"\x1b[1;5D\x1b[1;5C"},   N, {Ext(115), Ext(116)}},
    {"ctrl home and end",      {"\x1b[1;5H\x1b[1;5F"},   N, {Ext(119), Ext(117)}},
    {"ctrl end by number",     {"\x1b[4;5~"},            N, {Ext(117)}},
    {"ctrl arrows, old form",  {"\x1b[5D"},              N, {Ext(115)}},
    {"ctrl arrows, rxvt",      {"\x1bOd\x1bOc"},         N, {Ext(115), Ext(116)}},
    {"ctrl home, rxvt",        {"\x1b[7^"},              N, {Ext(119)}},
    {"shift arrow is arrow",   {"\x1b[1;2A"},            N, {Ext(72)}},
    {"alt arrow",              {"\x1b[1;3D"},            N, {Ext(155)}},
    {"ctrl alt is ctrl",       {"\x1b[1;7C"},            N, {Ext(116)}},

    // Function keys.
    {"f1-f4 ss3",              {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, N, {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"f1-f4 by number",        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, N, {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"f5-f10",                 {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}, N,
                               {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
    {"f11 f12",                {"\x1b[23~\x1b[24~"},     N, {Ext(133), Ext(134)}},
    {"f1-f5 linux console",    {"\x1b[[A\x1b[[E"},       N, {Ext(59), Ext(63)}},
    {"ctrl f1, shift f12",     {"\x1b[1;5P\x1b[24;2~"},  N, {Ext(94), Ext(136)}},
    {"shift tab",              {"\x1b[Z"},               N, {Ext(15)}},

    // Sequences split across reads decode whole.
    {"split after esc",        {"\x1b", "[A"},           N, {Ext(72)}},
    {"split after bracket",    {"\x1b[", "A"},           N, {Ext(72)}},
    {"split in parameters",    {"\x1b[1;", "5D"},        N, {Ext(115)}},
    {"split byte by byte",     {"\x1b", "[", "2", "4", "~"}, N, {Ext(134)}},
    {"split, timeout between", {"\x1b[1"},               T, {}},

    // Unknown sequences are consumed whole.
    {"unknown final",          {"\x1b[1;5Xq"},           N, {Ch('q')}},
    {"unknown number",         {"\x1b[99~r"},            N, {Ch('r')}},
    {"private report",         {"\x1b[?1;2cs"},          N, {Ch('s')}},
    {"focus event",            {"\x1b[I\x1b[Ot"},        N, {Ch('t')}},
    {"intermediate byte",      {"\x1b[2 qu"},            N, {Ch('u')}},
    {"bracketed paste marks",  {"\x1b[200~v\x1b[201~"},  N, {Ch('v')}},
    {"overlong sequence",      {"\x1b[" + std::string(100, '1') + "~w"}, N, {Ch('w')}},
    {"sequence cut by esc",    {"\x1b[1;\x1b[A"},        N, {Ext(72)}},
    {"sequence cut by enter",  {"\x1b[1\r"},             N, {Ch(13)}},
    {"unknown ss3",            {"\x1bOZx"},              N, {Ch('x')}},
    {"keypad enter",           {"\x1bOM"},               N, {Ch(13)}},
};
// clang-format on

TEST(KeyDecoder, DecodesTheTable) {
    for (const Case& c : kCases) {
        EXPECT_EQ(Printable(Decode(c)), Printable(c.keys)) << c.name;
    }
}

TEST(KeyDecoder, KnowsWhenALoneEscWaits) {
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    decoder.Feed("a\x1b", keys);
    EXPECT_TRUE(decoder.EscapePending());
    decoder.Feed("[", keys);
    EXPECT_FALSE(decoder.EscapePending());  // now a sequence, however long the rest takes
    decoder.Timeout(keys);
    decoder.Feed("C", keys);
    EXPECT_EQ(Printable(keys), Printable({Ch('a'), Ext(77)}));
}

TEST(KeyDecoder, EveryTypedCodePageCharacterComesBack) {
    // Each glyph of code page 437 above 127, typed as UTF-8, gives its byte.
    for (int byte = 128; byte < 256; ++byte) {
        KeyDecoder decoder;
        std::vector<KeyValue> keys;
        decoder.Feed(Cp437ToUtf8(static_cast<std::uint8_t>(byte)), keys);
        EXPECT_EQ(Printable(keys), Printable({Ch(static_cast<unsigned char>(byte))})) << byte;
    }
}

TEST(KeyDecoder, GarbageNeverGivesAControlCharacterOutOfNowhere) {
    // Every byte pair after ESC [: either a known key, or the bytes that are no sequence.
    for (int first = 0x20; first < 0x7F; ++first) {
        KeyDecoder decoder;
        std::vector<KeyValue> keys;
        decoder.Feed(std::string("\x1b[") + static_cast<char>(first) + "z", keys);
        decoder.Timeout(keys);
        for (const KeyValue& key : keys) {
            ASSERT_FALSE(key.empty());
            if (key.size() == 1) {
                EXPECT_GE(static_cast<unsigned char>(key[0]), 0x20) << first;
            }
        }
    }
}

}  // namespace

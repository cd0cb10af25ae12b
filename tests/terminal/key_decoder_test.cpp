// The key decoder as tables: the bytes of each read, when they were read, and the key values
// they give. Every case is also decoded cut into two reads at each of its bytes, and byte by
// byte, and must give the same keys.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/pc_keyboard.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr Instant kGrace = KeyDecoder::kGrace;

KeyValue Ch(unsigned char c) {
    return CharacterKey(c);
}
KeyValue Ext(unsigned char scan_code) {
    return ExtendedKey(scan_code);
}

// When the reads happen, as the terminal platform reports it to the decoder.
enum class Timing {
    // Each read comes right after a poll woke for it, and the terminal is then found with
    // nothing more, all within the grace: an unfinished sequence still waits.
    Fresh,
    // As Fresh, and then the terminal is found with nothing more once the grace is over.
    AfterGrace,
    // The bytes were read after the game had not looked at the terminal for a second (a pause,
    // a timed wait); right after the reads it has nothing more.
    Waited,
};

struct Case {
    const char* name;
    std::vector<std::string> reads;  // one entry per read
    Timing timing;
    std::vector<KeyValue> keys;
};

std::vector<KeyValue> Decode(const std::vector<std::string>& reads, Timing timing) {
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    Instant now{milliseconds(1000)};
    if (timing == Timing::Waited) {
        decoder.NothingWaiting(Instant{}, keys);
        for (const std::string& read : reads)
            decoder.Feed(read, keys);
        decoder.NothingWaiting(now, keys);
        return keys;
    }
    for (const std::string& read : reads) {
        now += microseconds(2);
        decoder.Watched(now);
        decoder.Feed(read, keys);
        decoder.NothingWaiting(now + microseconds(1), keys);
    }
    if (timing == Timing::AfterGrace)
        decoder.NothingWaiting(now + kGrace + microseconds(1), keys);
    return keys;
}

// Each byte typed as a character of its own.
std::vector<KeyValue> Typed(const std::string& text) {
    std::vector<KeyValue> keys;
    for (char c : text)
        keys.push_back(Ch(static_cast<unsigned char>(c)));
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

std::string Joined(const std::vector<std::string>& reads) {
    std::string stream;
    for (const std::string& read : reads)
        stream += read;
    return stream;
}

const Timing F = Timing::Fresh;
const Timing G = Timing::AfterGrace;
const Timing W = Timing::Waited;

// clang-format off
const std::vector<Case> kCases = {
    // Characters.
    {"letters and digits",     {"aZ19"},                 F, {Ch('a'), Ch('Z'), Ch('1'), Ch('9')}},
    {"space and signs",        {" +-"},                  F, {Ch(' '), Ch('+'), Ch('-')}},
    {"enter as CR",            {"\r"},                   F, {Ch(13)}},
    {"enter as LF",            {"\n"},                   F, {Ch(13)}},
    {"backspace as DEL",       {"\x7f"},                 F, {Ch(8)}},
    {"backspace as BS",        {"\b"},                   F, {Ch(8)}},
    {"tab",                    {"\t"},                   F, {Ch(9)}},
    {"ctrl letters",           {"\x01\x03\x1a"},         F, {Ch(1), Ch(3), Ch(26)}},
    {"ctrl space",             {std::string(1, '\0')},   F, {Ext(3)}},
    {"u umlaut",               {"\xc3\xbc"},             F, {Ch(129)}},
    {"sharp s",                {"\xc3\x9f"},             F, {Ch(225)}},
    {"capital U umlaut",       {"\xc3\x9c"},             F, {Ch(154)}},
    {"utf-8 split over reads", {"\xc3", "\xbc"},         F, {Ch(129)}},
    {"three-byte utf-8 split", {"\xe2\x96", "\x91"},     F, {Ch(176)}},  // light shade
    {"no code page character", {"\xe2\x82\xac" "a"},     F, {Ch('a')}},  // euro sign dropped
    {"emoji dropped",          {"\xf0\x9f\x98\x80" "b"}, F, {Ch('b')}},
    {"stray continuation",     {"\x80" "c"},             F, {Ch('c')}},
    {"cut-short character",    {"\xc3" "d"},             F, {Ch('d')}},
    {"overlong encoding",      {"\xc0\xaf" "e"},         F, {Ch('e')}},
    {"character cut off",      {"\xe2\x96"},             G, {}},

    // Esc: a lone ESC waits for the grace, unless it was waiting already when it was read.
    {"lone esc waits",         {"\x1b"},                 F, {}},
    {"lone esc after grace",   {"\x1b"},                 G, {Ch(27)}},
    {"lone esc that waited",   {"\x1b"},                 W, {Ch(27)}},
    {"esc after keys waited",  {"aq\x1b"},               W, {Ch('a'), Ch('q'), Ch(27)}},
    {"esc esc",                {"\x1b\x1b"},             G, {Ch(27), Ch(27)}},
    {"esc esc that waited",    {"\x1b\x1b"},             W, {Ch(27), Ch(27)}},
    {"esc esc esc",            {"\x1b\x1b\x1b"},         G, {Ch(27), Ch(27), Ch(27)}},
    {"sequence, then esc",     {"\x1b[B\x1b"},           G, {Ext(80), Ch(27)}},
    {"grace without esc",      {"x"},                    G, {Ch('x')}},

    // Alt: ESC and a key within one write. Letters and digits give the PC's scan codes, other
    // characters nothing.
    {"alt letters",            {"\x1b" "a\x1bZ\x1bq\x1bj"}, F, {Ext(30), Ext(44), Ext(16), Ext(36)}},
    {"alt digits",             {"\x1b" "1\x1b" "2\x1b" "9\x1b" "0"}, F,
                               {Ext(120), Ext(121), Ext(128), Ext(129)}},
    {"alt signs give nothing", {"\x1b+\x1b-\x1b \x1b.\x1b;x"}, F, {Ch('x')}},
    {"alt enter, bs, tab",     {"\x1b\r\x1b\x7f\x1b\b\x1b\t"}, F, {Ext(28), Ext(14), Ext(14), Ext(165)}},
    {"ctrl alt gives nothing", {"\x1b\x01\x1b" + std::string(1, '\0') + "y"}, F, {Ch('y')}},
    {"alt umlaut is nothing",  {"\x1b\xc3\xbcz"},        F, {Ch('z')}},
    {"esc, stray byte",        {"\x1b\x80z"},            F, {Ch(27), Ch('z')}},
    {"alt letter that waited", {"\x1bj"},                W, {Ext(36)}},
    {"esc esc and a letter",   {"\x1b\x1bj"},            F, {Ch(27), Ext(36)}},
    {"alt o alone",            {"\x1bO"},                G, {Ext(24)}},
    {"alt p alone",            {"\x1bP"},                G, {Ext(25)}},
    {"alt bracket alone",      {"\x1b["},                G, {}},
    {"alt bracket that waited", {"\x1b["},               W, {}},
    {"alt right bracket",      {"\x1b]"},                G, {}},
    {"alt arrows, xterm",      {"\x1b[1;3A\x1b[1;3B\x1b[1;3C\x1b[1;3D"}, F,
                               {Ext(152), Ext(160), Ext(157), Ext(155)}},
    {"alt arrows, esc esc",    {"\x1b\x1b[A\x1b\x1b[B\x1b\x1bOC\x1b\x1bOD"}, F,
                               {Ext(152), Ext(160), Ext(157), Ext(155)}},
    {"alt navigation keys",    {"\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~"}, F,
                               {Ext(151), Ext(159), Ext(153), Ext(161), Ext(162), Ext(163)}},
    {"alt navigation, esc esc", {"\x1b\x1b[1~\x1b\x1b[4~\x1b\x1b[5~\x1b\x1b[3~"}, F,
                               {Ext(151), Ext(159), Ext(153), Ext(163)}},
    {"alt shift arrow",        {"\x1b[1;4A"},            F, {Ext(152)}},
    {"alt function keys",      {"\x1b[1;3P\x1b[24;3~\x1b\x1bOP\x1b\x1b[[A"}, F,
                               {Ext(104), Ext(140), Ext(104), Ext(104)}},
    {"alt keypad is nothing",  {"\x1b\x1bOk\x1b\x1bOmx"}, F, {Ch('x')}},
    {"ctrl alt is ctrl",       {"\x1b[1;7C\x1b\x1b[1;5D"}, F, {Ext(116), Ext(115)}},

    // Cursor keys, CSI and SS3.
    {"arrows",                 {"\x1b[A\x1b[B\x1b[D\x1b[C"}, F, {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"arrows, application",    {"\x1bOA\x1bOB\x1bOD\x1bOC"}, F, {Ext(72), Ext(80), Ext(75), Ext(77)}},
    {"arrows that waited",     {"\x1b[A\x1bOB"},         W, {Ext(72), Ext(80)}},
    {"home and end",           {"\x1b[H\x1b[F\x1bOH\x1bOF"}, F, {Ext(71), Ext(79), Ext(71), Ext(79)}},
    {"home and end by number", {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, F, {Ext(71), Ext(79), Ext(71), Ext(79)}},
    {"insert delete pages",    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, F, {Ext(82), Ext(83), Ext(73), Ext(81)}},
    {"ctrl left and right",    {"\x1b[1;5D\x1b[1;5C"},   F, {Ext(115), Ext(116)}},
    {"ctrl home and end",      {"\x1b[1;5H\x1b[1;5F"},   F, {Ext(119), Ext(117)}},
    {"ctrl end by number",     {"\x1b[4;5~"},            F, {Ext(117)}},
    {"ctrl arrows, old form",  {"\x1b[5D"},              F, {Ext(115)}},
    {"ctrl arrows, rxvt",      {"\x1bOd\x1bOc"},         F, {Ext(115), Ext(116)}},
    {"ctrl home, rxvt",        {"\x1b[7^"},              F, {Ext(119)}},
    {"shift arrow is arrow",   {"\x1b[1;2A"},            F, {Ext(72)}},
    {"ctrl up, down, ins, del", {"\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~"}, F,
                               {Ext(141), Ext(145), Ext(146), Ext(147)}},
    {"ctrl pages",             {"\x1b[5;5~\x1b[6;5~"},   F, {Ext(132), Ext(118)}},

    // The keypad in application mode, as most keepers play.
    {"keypad plus and minus",  {"\x1bOk\x1bOm"},         F, {Ch('+'), Ch('-')}},
    {"keypad, the others",     {"\x1bOj\x1bOl\x1bOn\x1bOo\x1bOp\x1bOq\x1bOy\x1bOX"}, F,
                               {Ch('*'), Ch(','), Ch('.'), Ch('/'), Ch('0'), Ch('1'), Ch('9'), Ch('=')}},
    {"keypad enter",           {"\x1bOM"},               F, {Ch(13)}},
    {"keypad that waited",     {"\x1bOk"},               W, {Ch('+')}},

    // Function keys.
    {"f1-f4 ss3",              {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, F, {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"f1-f4 by number",        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, F, {Ext(59), Ext(60), Ext(61), Ext(62)}},
    {"f5-f10",                 {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}, F,
                               {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
    {"f11 f12",                {"\x1b[23~\x1b[24~"},     F, {Ext(133), Ext(134)}},
    {"f1-f5 linux console",    {"\x1b[[A\x1b[[E"},       F, {Ext(59), Ext(63)}},
    {"ctrl f1, shift f12",     {"\x1b[1;5P\x1b[24;2~"},  F, {Ext(94), Ext(136)}},
    {"shift f-keys, rxvt",     {"\x1b[11$\x1b[15$\x1b[21$\x1b[23$\x1b[24$a"}, F,
                               {Ext(84), Ext(88), Ext(93), Ext(135), Ext(136), Ch('a')}},
    {"ctrl f-keys, rxvt",      {"\x1b[11^\x1b[24^\x1b[12@"}, F, {Ext(94), Ext(138), Ext(95)}},
    {"alt shift f1, rxvt",     {"\x1b\x1b[11$"},          F, {Ext(104)}},
    {"shift tab",              {"\x1b[Z"},               F, {Ext(15)}},
    {"alt shift tab",          {"\x1b\x1b[Z"},           F, {Ext(165)}},

    // Sequences split across reads decode whole.
    {"split after esc",        {"\x1b", "[A"},           F, {Ext(72)}},
    {"split after bracket",    {"\x1b[", "A"},           F, {Ext(72)}},
    {"split in parameters",    {"\x1b[1;", "5D"},        F, {Ext(115)}},
    {"split byte by byte",     {"\x1b", "[", "2", "4", "~"}, F, {Ext(134)}},
    {"alt split after esc",    {"\x1b", "j"},            F, {Ext(36)}},
    {"sequence cut off",       {"\x1b[1"},               G, {}},
    {"sequence cut, waited",   {"\x1b[1;5"},             W, {}},

    // Unknown sequences are consumed whole.
    {"unknown final",          {"\x1b[1;5Xq"},           F, {Ch('q')}},
    {"unknown number",         {"\x1b[99~r"},            F, {Ch('r')}},
    {"intermediate byte",      {"\x1b[2 qu"},            F, {Ch('u')}},
    // 2^32 + 2 and 2^32 + 5: numbers that wrap round would be Insert and Ctrl.
    {"parameter past bound",   {"\x1b[4294967298~x"},    F, {Ch('x')}},
    {"modifier past bound",    {"\x1b[1;4294967301Ay"},  F, {Ch('y')}},
    {"overlong sequence",      {"\x1b[" + std::string(100, '1') + "~w"}, F, {Ch('w')}},
    {"sequence cut by esc",    {"\x1b[1;\x1b[A"},        F, {Ext(72)}},
    {"sequence cut by enter",  {"\x1b[1\r"},             F, {Ch(13)}},
    {"unknown ss3",            {"\x1bOZx"},              F, {Ch('x')}},

    // What the terminal reports gives no key, in every encoding; the key after it is typed.
    {"mouse x10 click",        {"\x1b[M 1!a"},           F, {Ch('a')}},  // payload would be a "1"
    {"mouse x10 far cell",     {"\x1b[M#\x84\xfe" "b"},  F, {Ch('b')}},
    {"mouse x10 lead-like",    {"\x1b[M \xc8!c"},        F, {Ch('c')}},
    {"mouse x10 lead-like end", {"\x1b[M  \xc8" "d"},    F, {Ch('d')}},
    {"mouse x10 lead at end",  {"\x1b[M  \xc8"},         G, {}},
    {"mouse x10 waited",       {"\x1b[M 1!"},            W, {}},
    {"mouse x10 lead first",   {"\x1b[M\xc4!!a"},       F, {Ch('a')}},  // a wheel with Shift
    {"mouse utf-8 lead first", {"\x1b[M\xc4\x80!!b"},   F, {Ch('b')}},
    {"mouse x10 long lead",    {"\x1b[M\xe2!!c"},       F, {Ch('c')}},
    {"mouse x10 all leads",    {"\x1b[M\xc4\xc5\xc6" "d"}, F, {Ch('d')}},
    {"mouse utf-8",            {"\x1b[M#\xc8\xb2!e"},    F, {Ch('e')}},
    {"mouse utf-8, all wide",  {"\x1b[M\xc2\x80\xc4\x80\xdf\xbf" "f"}, F, {Ch('f')}},
    {"mouse sgr",              {"\x1b[<0;17;1M\x1b[<0;17;1m\x1b[<64;200;50Mg"}, F, {Ch('g')}},
    {"mouse urxvt",            {"\x1b[32;17;1M\x1b[35;200;50Mh"}, F, {Ch('h')}},
    {"alt mouse",              {"\x1b\x1b[M 1!i"},       F, {Ch('i')}},
    {"focus in and out",       {"\x1b[I\x1b[Ot"},        F, {Ch('t')}},
    {"bracketed paste",        {"\x1b[200~v2\x1b[201~"}, F, {Ch('v'), Ch('2')}},
    {"cursor position",        {"\x1b[12;40R\x1b[1;5R\x1b[1;1R\x1b[?12;40;1Rj"}, F, {Ch('j')}},
    {"device attributes",      {"\x1b[?62;22c\x1b[>41;354;0c\x1b[0n\x1b[?1;2cs"}, F, {Ch('s')}},
    {"tertiary attributes",    {"\x1bP!|00000000\x1b\\k"}, F, {Ch('k')}},
    {"mode report",            {"\x1b[?2026;2$yk"},      F, {Ch('k')}},
    {"ansi mode report",       {"\x1b[4;2$yk"},          F, {Ch('k')}},
    {"window size report",     {"\x1b[8;25;80tl"},       F, {Ch('l')}},
    {"colour report, bel",     {"\x1b]11;rgb:0000/0000/0000\am"}, F, {Ch('m')}},
    {"colour report, st",      {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\n"}, F, {Ch('n')}},
    {"terminal version",       {"\x1bP>|xterm(379)\x1b\\o"}, F, {Ch('o')}},
    {"capability answer",      {"\x1bP1+r544e=787465726d\x1b\\p"}, F, {Ch('p')}},
    {"application answer",     {"\x1b_Gi=1;OK\x1b\\q"},  F, {Ch('q')}},
    {"string cancelled",       {"\x1b]0;title\x18r"},    F, {Ch('r')}},
    {"string ended by esc",    {"\x1b]0;t\x1b[As"},      F, {Ext(72), Ch('s')}},

    // The 8-bit introducers, raw and in UTF-8, start a sequence or a report string as ESC [ and
    // ESC ] do; the string ends with BEL, ESC \ or the string terminator of its own form.
    {"8-bit position report",  {"\xc2\x9b" "12;40R\x9b" "1;1Ra"}, F, {Ch('a')}},
    {"8-bit keys",             {"\x9b" "A\xc2\x9b" "B\x9b" "1;5D"}, F, {Ext(72), Ext(80), Ext(115)}},
    {"8-bit mouse",            {"\xc2\x9b" "M !!\x9b<0;17;1Mb"}, F, {Ch('b')}},
    {"8-bit colour report",    {"\x9d" "11;rgb:0000/0000/0000\a\xc2\x9d" "0;x\x1b\\c"}, F, {Ch('c')}},
    {"8-bit string ends",      {"\x9d" "0;t\x9c" "d\xc2\x9d" "0;\xc3\x9c\xc2\x9c" "e"}, F,
                               {Ch('d'), Ch('e')}},
    {"raw end, utf-8 string",  {"\xc2\x9d" "0;\x9c" "f\a" "g"}, F, {Ch('g')}},
    {"esc, then 8-bit csi",    {"\x1b\x9b" "A"},          F, {Ch(27), Ext(72)}},
    {"8-bit csi alone",        {"\x9b"},                 G, {}},
    {"8-bit csi cut off",      {"\xc2\x9b" "12;"},       G, {}},
    {"string cut off",         {"\x1b]11;rgb:00"},       G, {}},
    {"mouse cut off",          {"\x1b[M 1"},             G, {}},
};
// clang-format on

TEST(KeyDecoder, DecodesTheTable) {
    for (const Case& c : kCases) {
        EXPECT_EQ(Printable(Decode(c.reads, c.timing)), Printable(c.keys)) << c.name;
    }
}

TEST(KeyDecoder, WhereTheReadsAreCutChangesNothing) {
    for (const Case& c : kCases) {
        const std::string stream = Joined(c.reads);
        const std::string expected = Printable(c.keys);
        for (std::size_t cut = 1; cut < stream.size(); ++cut) {
            const std::vector<std::string> two = {stream.substr(0, cut), stream.substr(cut)};
            EXPECT_EQ(Printable(Decode(two, c.timing)), expected) << c.name << ", cut at " << cut;
        }
        std::vector<std::string> bytes;
        for (char byte : stream)
            bytes.emplace_back(1, byte);
        EXPECT_EQ(Printable(Decode(bytes, c.timing)), expected) << c.name << ", byte by byte";
    }
}

// Two reads with the grace passing between them: what was unfinished is given up, and what
// comes after is typed.
struct PauseCase {
    const char* name;
    std::string before;
    std::string after;
    std::vector<KeyValue> keys;
};

// clang-format off
const std::vector<PauseCase> kPauseCases = {
    {"esc, then a letter",      "\x1b",       "j",     {Ch(27), Ch('j')}},
    {"esc, then a sequence",    "\x1b",       "\x1b[A", {Ch(27), Ext(72)}},
    {"alt bracket, then keys",  "\x1b[",      "+-; 1", {Ch('+'), Ch('-'), Ch(';'), Ch(' '), Ch('1')}},
    {"parameters, then keys",   "\x1b[1;",    "+-",    {Ch('+'), Ch('-')}},
    {"alt O, then a letter",    "\x1bO",      "k",     {Ext(24), Ch('k')}},
    {"alt P, then letters",     "\x1bP",      "ab",    {Ext(25), Ch('a'), Ch('b')}},
    {"string, then keys",       "\x1b]0;x",   "cd",    {Ch('c'), Ch('d')}},
    {"character, then its end", "\xc3",       "\xbc" "e", {Ch('e')}},
};
// clang-format on

TEST(KeyDecoder, GivesUpWhatIsUnfinishedOnceTheGraceIsOver) {
    const Instant given_up = KeyDecoder::kReportGrace;
    const Instant later = given_up + KeyDecoder::kTailWindow + milliseconds(200);
    for (const PauseCase& c : kPauseCases) {
        KeyDecoder decoder;
        std::vector<KeyValue> keys;
        decoder.Watched(Instant{});
        decoder.Feed(c.before, keys);
        decoder.NothingWaiting(given_up, keys);
        EXPECT_FALSE(decoder.Pending()) << c.name;
        decoder.Watched(later);
        decoder.Feed(c.after, keys);
        decoder.NothingWaiting(later + milliseconds(1), keys);
        EXPECT_EQ(Printable(keys), Printable(c.keys)) << c.name;
    }
}

// Which grace a sequence gets: the short one while it may still be a key typed after Esc or
// Alt, the long one once it has what nobody types.
TEST(KeyDecoder, ASequenceWithItsBodyWaitsLonger) {
    struct GraceCase {
        const char* bytes;
        Instant grace;
    };
    const Instant report_grace = KeyDecoder::kReportGrace;
    // clang-format off
    const std::vector<GraceCase> cases = {
        {"\x1b",           kGrace},        {"\x1b\x1b",         kGrace},
        {"\x1b[",          kGrace},        {"\x1bO",           kGrace},
        {"\x1b]",          kGrace},        {"\xc3",            kGrace},
        {"\x9b",           kGrace},        {"\xc2\x9b",         kGrace},
        {"\x1b[12;",       report_grace},  {"\x1b[<0;17",      report_grace},
        {"\x1b[M ",        report_grace},  {"\x1b]11;rgb:00",  report_grace},
        {"\x9b" "12;",     report_grace},  {"\x1bO1;5",        report_grace},
    };
    // clang-format on
    const Instant start{milliseconds(1000)};
    for (const GraceCase& c : cases) {
        KeyDecoder decoder;
        std::vector<KeyValue> keys;
        decoder.Watched(start);
        decoder.Feed(c.bytes, keys);
        EXPECT_EQ(decoder.LookAgainBy(start + std::chrono::hours(1)), start + c.grace) << c.bytes;
        decoder.NothingWaiting(start + c.grace - microseconds(1), keys);
        EXPECT_TRUE(decoder.Pending()) << c.bytes;
        decoder.NothingWaiting(start + c.grace, keys);
        EXPECT_FALSE(decoder.Pending()) << c.bytes;
    }
}

// A report cut by more than its grace: the part before the cut is given up, and the tail is
// dropped when it comes as a tail does (parameter bytes in one piece, then a final byte) within
// the window after the give-up. Anything else after the give-up is typed.
struct TailCase {
    const char* name;
    std::string before;
    std::vector<std::string> after;  // reads, each after a pause longer than the grace
    Instant gap;                     // from the give-up to the first read after it
    std::vector<KeyValue> keys;
};

// clang-format off
const std::vector<TailCase> kTailCases = {
    {"position, tail 1R",       "\x1b[12;",     {"1R"},          milliseconds(100), {}},
    {"position, tail and a key", "\x1b[12;",    {"40Rq"},        milliseconds(100), {Ch('q')}},
    {"position, cut at the end", "\x1b[12;40",  {"R"},           milliseconds(100), {}},
    {"position, cut after [",   "\x1b[",        {"12;40R"},      milliseconds(100), {}},
    {"mouse sgr, tail",         "\x1b[<0;17",   {";1M"},         milliseconds(300), {}},
    {"mouse sgr, cut after [",  "\x1b[",        {"<64;3;4m"},    milliseconds(300), {}},
    {"8-bit position, tail",    "\xc2\x9b" "12;", {"40R"},       milliseconds(100), {}},
    {"key cut, tail",           "\x1b[1;5",     {"D"},           milliseconds(100), {}},
    {"tail at the window's end", "\x1b[12;",    {"1R"},          KeyDecoder::kTailWindow, {}},
    {"after the window: typed", "\x1b[12;",     {"1R"},          KeyDecoder::kTailWindow + milliseconds(1), {Ch('1'), Ch('R')}},
    {"digit typed alone",       "\x1b[12;",     {"5"},           milliseconds(100), {Ch('5')}},
    {"digit, then a letter",    "\x1b[12;",     {"1", "R"},      milliseconds(100), {Ch('1'), Ch('R')}},
    {"digits and a sign",       "\x1b[12;",     {"1;+"},         milliseconds(100), {Ch('1'), Ch(';'), Ch('+')}},
    {"only the first read",     "\x1b[12;",     {"1R", "2R"},    milliseconds(100), {Ch('2'), Ch('R')}},
    {"letter after alt [",      "\x1b[",        {"q"},           milliseconds(100), {Ch('q')}},
    {"letter after a report",   "\x1b[12;",     {"q"},           milliseconds(100), {}},
    {"esc after a report",      "\x1b[12;",     {"\x1b[A"},      milliseconds(100), {Ext(72)}},
    {"tail past the bound",    "\x1b[1;",      {std::string(40, '1') + "R"}, milliseconds(100),
                                Typed(std::string(40, '1') + "R")},
    {"no tail after a string",  "\x1b]11;rgb:0", {"1R"},         milliseconds(100), {Ch('1'), Ch('R')}},
    {"no tail after ss3",       "\x1bO1;",      {"5P"},          milliseconds(100), {Ch('5'), Ch('P')}},
};
// clang-format on

TEST(KeyDecoder, DropsTheTailOfAReportCutInTwo) {
    for (const TailCase& c : kTailCases) {
        KeyDecoder decoder;
        std::vector<KeyValue> keys;
        Instant now{milliseconds(1000)};
        decoder.Watched(now);
        decoder.Feed(c.before, keys);
        now += std::chrono::seconds(1);  // past every grace
        decoder.NothingWaiting(now, keys);
        ASSERT_FALSE(decoder.Pending()) << c.name;
        now += c.gap;
        for (const std::string& read : c.after) {
            decoder.Watched(now);
            decoder.Feed(read, keys);
            now += kGrace;
            decoder.NothingWaiting(now, keys);
            now += milliseconds(30);
        }
        EXPECT_FALSE(decoder.Pending()) << c.name;
        EXPECT_EQ(Printable(keys), Printable(c.keys)) << c.name;
    }
}

// A lone ESC read as it arrived is the Esc key exactly when the grace from that moment is over,
// and the platform is told to look again no later than then.
TEST(KeyDecoder, ALoneEscComesWhenItsGraceEnds) {
    const Instant woke{milliseconds(1000)};
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    decoder.NothingWaiting(woke - milliseconds(80), keys);
    decoder.Watched(woke);
    decoder.Feed("\x1b", keys);
    decoder.NothingWaiting(woke + microseconds(3), keys);
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(decoder.LookAgainBy(woke + milliseconds(100)), woke + kGrace);
    EXPECT_EQ(decoder.LookAgainBy(woke + milliseconds(10)), woke + milliseconds(10));

    decoder.NothingWaiting(woke + kGrace - microseconds(1), keys);
    EXPECT_TRUE(keys.empty());
    decoder.NothingWaiting(woke + kGrace, keys);
    EXPECT_EQ(Printable(keys), Printable({Ch(27)}));
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(decoder.LookAgainBy(woke + milliseconds(100)), woke + milliseconds(100));
}

// An ESC read after the game had not looked for a while: its grace counts from the last moment
// the terminal was seen with nothing to read. After a spell of the grace or more it is the Esc
// key at the first look that finds nothing more; after a shorter one, once the grace from the
// start of the spell is over.
TEST(KeyDecoder, AnEscThatWaitedHasHadItsGrace) {
    const Instant quiet{milliseconds(5000)};
    const std::vector<Instant> spells = {milliseconds(0),          milliseconds(20),
                                         kGrace - microseconds(1), kGrace,
                                         kGrace + microseconds(1), milliseconds(1000)};
    for (const Instant spell : spells) {
        KeyDecoder decoder;
        std::vector<KeyValue> keys;
        decoder.NothingWaiting(quiet, keys);
        decoder.Feed("\x1b", keys);
        decoder.NothingWaiting(quiet + spell, keys);
        if (spell >= kGrace) {
            EXPECT_EQ(Printable(keys), Printable({Ch(27)})) << spell.count();
            continue;
        }
        EXPECT_TRUE(keys.empty()) << spell.count();
        EXPECT_EQ(decoder.LookAgainBy(quiet + milliseconds(100)), quiet + kGrace) << spell.count();
        decoder.NothingWaiting(quiet + kGrace, keys);
        EXPECT_EQ(Printable(keys), Printable({Ch(27)})) << spell.count();
    }
}

// A poll that woke for bytes does not say the terminal is empty: the bytes waiting may be the
// rest of the sequence, however late the wake.
TEST(KeyDecoder, AWakeForBytesGivesNothingUp) {
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    decoder.Watched(Instant{});
    decoder.Feed("\x1b", keys);
    decoder.Watched(kGrace + milliseconds(5));
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("[A", keys);
    EXPECT_EQ(Printable(keys), Printable({Ext(72)}));
}

// The grace of a sequence counts from its first byte: bytes that keep coming (a key held after
// Alt+[) do not keep it open.
TEST(KeyDecoder, TheGraceCountsFromTheSequencesStart) {
    const Instant report_grace = KeyDecoder::kReportGrace;
    KeyDecoder decoder;
    std::vector<KeyValue> keys;
    decoder.Watched(Instant{});
    decoder.Feed("\x1b[1", keys);
    for (int step = 1; step <= 4; ++step) {
        decoder.Watched(milliseconds(100 * step));
        decoder.Feed("1", keys);
        decoder.NothingWaiting(milliseconds(100 * step + 1), keys);
        EXPECT_EQ(decoder.LookAgainBy(milliseconds(10'000)), report_grace) << step;
    }
    decoder.NothingWaiting(report_grace, keys);
    EXPECT_FALSE(decoder.Pending());
    decoder.Watched(report_grace + milliseconds(10));
    decoder.Feed("+", keys);
    EXPECT_EQ(Printable(keys), Printable({Ch('+')}));
}

// Alt+O and Alt+P send what also begins a sequence and a report: they are decided by the grace.
TEST(KeyDecoder, AltWithEveryLetterAndDigitIsItsScanCode) {
    const std::string keys_with_codes =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c : keys_with_codes) {
        const auto key = PcKeyOfCharacter(static_cast<unsigned char>(c));
        ASSERT_TRUE(key) << c;
        const KeyValue alt = PcKeyValue(*key, KeyModifiers{.alt = true});
        ASSERT_EQ(alt.size(), 2u) << c;
        EXPECT_EQ(Printable(Decode({std::string("\x1b") + c}, Timing::AfterGrace)),
                  Printable({alt}))
            << c;
    }
}

TEST(KeyDecoder, EveryTypedCodePageCharacterComesBack) {
    // Each glyph of code page 437 above 127, typed as UTF-8, gives its byte.
    for (int byte = 128; byte < 256; ++byte) {
        const std::string typed = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(Printable(Decode({typed}, Timing::Fresh)),
                  Printable({Ch(static_cast<unsigned char>(byte))}))
            << byte;
    }
}

TEST(KeyDecoder, GarbageNeverGivesAControlCharacterOutOfNowhere) {
    // Every byte pair after ESC [: either a known key, or the bytes that are no sequence.
    for (int first = 0x20; first < 0x7F; ++first) {
        const std::string garbage = std::string("\x1b[") + static_cast<char>(first) + "z";
        for (const KeyValue& key : Decode({garbage}, Timing::AfterGrace)) {
            ASSERT_FALSE(key.empty());
            if (key.size() == 1) {
                EXPECT_GE(static_cast<unsigned char>(key[0]), 0x20) << first;
            }
        }
    }
}

}  // namespace

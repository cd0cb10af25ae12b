// The wire's messages: every kind there and back, the four block forms, the broken rules a
// decoder refuses, and what the differ sends for the screen's usual changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/font.h"
#include "platform/network/joiner_messages.h"
#include "platform/network/screen_mirror.h"
#include "platform/network/wire_messages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Draws the character in colour 15 on a fresh graphics screen, so lit pixels are the non-zero
// ones, then repaints lit and unlit pixels separately. Going through a real screen gives the
// font's own shape, and the repaint allows pairs such as black on white (0 on 15).
BlockPixels GlyphBlock(std::uint8_t character, std::uint8_t lit, std::uint8_t unlit) {
    Screen screen;
    screen.EnterGraphics();
    screen.PutGlyph(1, 1, character, 15);
    BlockPixels block = BlockOf(screen, 1, 1);
    for (std::uint8_t& p : block)
        p = p != 0 ? lit : unlit;
    return block;
}

BlockPixels SolidBlock(std::uint8_t colour) {
    BlockPixels block;
    block.fill(colour);
    return block;
}

// Since 7 and 16 share no factor, i * 7 % 16 runs 0, 7, 14, 5, 12 and so on through all sixteen
// colours before repeating. A block with more than two colours fits none of the shorter forms and
// has to go raw.
BlockPixels RawBlock() {
    BlockPixels block;
    for (int i = 0; i < kBlockPixels; ++i)
        block[i] = static_cast<std::uint8_t>(i * 7 % 16);
    return block;
}

// The places are picked at the edges: 0 and 1 are neighbours, 200 leaves a gap, and 1999 is the
// last cell of 25 rows by 80. They must rise strictly, because ApplyUpdate refuses a repeated
// place. The cursor's column 81 is one past the last column and is still allowed.
ScreenUpdate TextChange() {
    ScreenUpdate update;
    update.cursor = CursorState{25, 81, true, CursorShape::Block};
    update.cells = {{0, {'A', 0x1E}}, {1, {0xDB, 0x8F}}, {200, {' ', 0x07}}, {1999, {0xFF, 0}}};
    return update;
}

// A state that can serve as a full state or as a change: entering the mode is required of the
// first and permitted in the second. Its four blocks use the four block forms, and place 2399 is
// the last of 30 rows by 80.
ScreenUpdate GraphicsFullState() {
    ScreenUpdate update;
    update.mode = ScreenMode::Graphics;
    update.enters_mode = true;
    // One bit for each palette entry: 0x8001 is bits 0 and 15, so it must match the two entries
    // filled in below.
    update.palette_entries = 0x8001;
    update.palette[0] = {63, 0, 21};
    update.palette[15] = {1, 2, 3};
    update.blocks = {{0, SolidBlock(9)},
                     {81, GlyphBlock('x', 14, 0)},
                     {82, GlyphBlock('x', 14, 1)},
                     {2399, RawBlock()}};
    return update;
}

// Encodes, decodes and compares the whole message, so a field lost on the way shows as a
// difference. The full states carry the blink phases 0 and 456, the lowest and highest the decoder
// takes, and 0xFFFF fills both bytes of a change's time.
TEST(Wire, EveryHostMessageComesBackAsItWent) {
    ScreenUpdate palette_only;
    palette_only.palette_entries = 0x0010;
    palette_only.palette[4] = {63, 63, 63};
    const std::vector<HostMessage> messages = {
        RoleMessage{Role::Seat},
        RoleMessage{Role::Spectator},
        FullStateMessage{0, FullUpdateOf(Screen{})},
        FullStateMessage{456, GraphicsFullState()},
        ChangeMessage{TextChange()},
        ChangeMessage{palette_only},
        ChangeMessage{GraphicsFullState()},
        ChangeMessage{TextChange(), 0xFFFF},
        BellMessage{},
        BellMessage{0x1234},
        EndMessage{EndReason::GameOver},
        EndMessage{EndReason::SeatTaken},
        EndMessage{EndReason::RuleBroken},
    };
    for (const HostMessage& message : messages) {
        SCOPED_TRACE(testing::Message() << "kind " << message.index());
        const std::optional<HostMessage> decoded = DecodeHostMessage(Encode(message));
        // The assertion leaves the test here on failure, since the next line reads the value
        // inside the optional.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == message);
    }
}

// The fullest message has sixteen keys whose times run from 0xFFFFFFF0 to 0xFFFFFFFF, so the last
// one fills all four bytes of its time without wrapping round to 0.
TEST(Wire, EveryJoinerMessageComesBackAsItWent) {
    KeysMessage most;
    for (int i = 0; i < kMostKeysPerMessage; ++i)
        most.keys.push_back({CharacterKey(static_cast<std::uint8_t>('a' + i)), 0xFFFFFFF0u + i});
    const std::vector<JoinerMessage> messages = {
        HelloMessage{},
        KeysMessage{{{CharacterKey('s'), 12}, {ExtendedKey(ScanCode::kUp), 40}}},
        KeysMessage{{{CharacterKey(0xFF), 0}}},
        most,
    };
    for (const JoinerMessage& message : messages) {
        SCOPED_TRACE(testing::Message() << "kind " << message.index());
        const std::optional<JoinerMessage> decoded = DecodeJoinerMessage(Encode(message));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == message);
    }
    // One byte for the kind and one for the count, then six for each key (four of time, one for
    // the form, one for the code): 2 + 16 * 6 = 98.
    EXPECT_EQ(Encode(JoinerMessage{most}).size(), 98u);
}

// The first byte holds the form and, for a solid block or a glyph, the colour. A glyph adds its
// character (2 bytes), two colours add a byte for the pair and a 16-byte mask (18), and raw adds
// 64 bytes of two pixels each (65). The glyph form has no room for a background, so the same A on
// blue instead of black grows from 2 bytes to 18.
TEST(Wire, BlocksTakeTheShortestForm) {
    struct Case {
        const char* name;
        BlockPixels pixels;
        BlockForm form;
        std::size_t bytes;
    };
    const std::vector<Case> cases = {
        {"black", SolidBlock(0), BlockForm::Solid, 1},
        {"white", SolidBlock(15), BlockForm::Solid, 1},
        {"printed A", GlyphBlock('A', 14, 0), BlockForm::Glyph, 2},
        {"printed ball", GlyphBlock(0x09, 15, 0), BlockForm::Glyph, 2},
        {"A on blue", GlyphBlock('A', 14, 1), BlockForm::TwoColours, 18},
        {"A in black on white", GlyphBlock('A', 0, 15), BlockForm::TwoColours, 18},
        {"three colours", RawBlock(), BlockForm::Raw, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The form is checked on its own and again through the written size, so the choice and the
        // writer cannot drift apart unnoticed.
        EXPECT_EQ(ShortestFormOf(c.pixels), c.form);
        Bytes bytes;
        WireWriter out(bytes);
        WriteBlock(c.pixels, out);
        EXPECT_EQ(bytes.size(), c.bytes);
        WireReader in(bytes);
        BlockPixels back{};
        ASSERT_TRUE(ReadBlock(in, back));
        // The reader must stop exactly at the block's end: blocks follow one another in a message,
        // and one byte too few or too many would shift all that comes after.
        EXPECT_TRUE(in.Finished());
        EXPECT_EQ(back, c.pixels);
    }
}

// Each row is a sound message and the same with one rule broken: the decoder takes the first and
// refuses the second, so it is the rule that is refused.
struct BrokenCase {
    const char* name;
    Bytes sound;
    Bytes broken;
};

// Takes the first part by value, so a braced header can be extended and returned. The second part
// is usually Bytes(count, value) in round brackets, which means a run of equal bytes; in braces it
// would be a list of two bytes.
Bytes Join(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The first byte of a change (4) or a full state (3) with the update's flags in its top half.
constexpr std::uint8_t kText = 0x04;
// The low half of the byte is the kind, 4 for a change, and the bit 0x10 says that blocks follow
// instead of text cells.
constexpr std::uint8_t kGraphics = 0x14;
// The bit 0x40 announces a palette part: a two-byte mask of entries, low byte first, then three
// colour parts of 0 to 63 for each entry in the mask.
constexpr std::uint8_t kPalette = 0x44;
// The bit 0x80 announces a cursor part of three bytes: row, column, and flags for visible (1) and
// block shape (2).
constexpr std::uint8_t kCursor = 0x84;
// Kind 3 with the bit 0x20 for entering the mode. A full state without that bit is refused, as the
// row with 0x03 shows.
constexpr std::uint8_t kFullText = 0x23;

// The sound and the broken message of a row should differ in one rule alone, or the row no longer
// shows which rule was refused. In a change the bytes 0x34, 0x12 are the host's time 0x1234, low
// byte first; in a bell they are its time as well.
const std::vector<BrokenCase>& BrokenHostMessages() {
    // Limits worked out: phase bytes 200, 1 are 200 + 256 = 456, and 201 makes 457, one too many.
    // Places are varints of seven bits a byte, low part first: 0xCF, 0x0F is 79 + 15 * 128 = 1999,
    // the last text cell, and 0xDF, 0x12 is 95 + 18 * 128 = 2399, the last block. The bytes 0x81,
    // 0x00 spell 1 in two bytes and are taken, but the same 1 in three bytes is refused.
    static const std::vector<BrokenCase> cases = {
        {"no bytes", {5, 0x34, 0x12}, {}},
        {"unknown kind", {5, 0x34, 0x12}, {9, 0x34, 0x12}},
        {"a joiner's kind", {5, 0x34, 0x12}, {1, 'D', 'X', 2}},
        {"flags on a bell", {5, 0x34, 0x12}, {0x15, 0x34, 0x12}},
        {"flags on a role", {2, 2, 1}, {0x12, 2, 1}},
        {"bell with a byte over", {5, 0x34, 0x12}, {5, 0x34, 0x12, 0}},
        {"bell cut in its time", {5, 0x34, 0x12}, {5, 0x34}},
        {"role of another version", {2, 2, 1}, {2, 1, 1}},
        {"role unknown", {2, 2, 1}, {2, 2, 2}},
        {"role cut short", {2, 2, 1}, {2, 2}},
        {"end reason unknown", {6, 2}, {6, 3}},
        {"end with a byte over", {6, 2}, {6, 2, 0}},
        {"full state not entering its mode", {kFullText, 0, 0}, {0x03, 0, 0}},
        {"blink phase past its period", {kFullText, 200, 1}, {kFullText, 201, 1}},
        {"full state cut in its phase", {kFullText, 0, 0}, {kFullText, 0}},
        {"change cut in its time", {kText, 0x34, 0x12}, {kText, 0x34}},
        {"palette part over 63",
         {kPalette, 0x34, 0x12, 1, 0, 63, 63, 63},
         {kPalette, 0x34, 0x12, 1, 0, 63, 64, 63}},
        {"palette flag without entries",
         {kPalette, 0x34, 0x12, 1, 0, 0, 0, 0},
         {kPalette, 0x34, 0x12, 0, 0}},
        {"palette entry cut short",
         {kPalette, 0x34, 0x12, 1, 0, 0, 0, 0},
         {kPalette, 0x34, 0x12, 1, 0, 0, 0}},
        {"cursor on row 0", {kCursor, 0x34, 0x12, 1, 1, 0}, {kCursor, 0x34, 0x12, 0, 1, 0}},
        {"cursor below row 30", {kCursor, 0x34, 0x12, 30, 1, 0}, {kCursor, 0x34, 0x12, 31, 1, 0}},
        {"cursor right of column 81",
         {kCursor, 0x34, 0x12, 1, 81, 3},
         {kCursor, 0x34, 0x12, 1, 82, 3}},
        {"cursor with an unknown flag",
         {kCursor, 0x34, 0x12, 1, 1, 3},
         {kCursor, 0x34, 0x12, 1, 1, 4}},
        {"text cell past the screen",
         {kText, 0x34, 0x12, 0xCF, 0x0F, 'x', 7},
         {kText, 0x34, 0x12, 0xD0, 0x0F, 'x', 7}},
        {"text cell without its attribute",
         {kText, 0x34, 0x12, 0, 'x', 7},
         {kText, 0x34, 0x12, 0, 'x'}},
        {"varint of three bytes",
         {kText, 0x34, 0x12, 0x81, 0x00, 'x', 7},
         {kText, 0x34, 0x12, 0x81, 0x80, 0x00, 'x', 7}},
        {"graphics block past the screen",
         {kGraphics, 0x34, 0x12, 0xDF, 0x12, 0x05},
         {kGraphics, 0x34, 0x12, 0xE0, 0x12, 0x05}},
        {"block with reserved bits",
         {kGraphics, 0x34, 0x12, 0, 0x05},
         {kGraphics, 0x34, 0x12, 0, 0x15}},
        {"two colours with a colour in the first byte",
         Join({kGraphics, 0x34, 0x12, 0, 0x80, 0xF0}, Bytes(16, 0xAA)),
         Join({kGraphics, 0x34, 0x12, 0, 0x81, 0xF0}, Bytes(16, 0xAA))},
        {"two colours' mask cut short",
         Join({kGraphics, 0x34, 0x12, 0, 0x80, 0xF0}, Bytes(16, 0xAA)),
         Join({kGraphics, 0x34, 0x12, 0, 0x80, 0xF0}, Bytes(15, 0xAA))},
        {"raw block cut short", Join({kGraphics, 0x34, 0x12, 0, 0xC0}, Bytes(64, 0x12)),
         Join({kGraphics, 0x34, 0x12, 0, 0xC0}, Bytes(63, 0x12))},
        {"glyph without its character",
         {kGraphics, 0x34, 0x12, 0, 0x4E, 'A'},
         {kGraphics, 0x34, 0x12, 0, 0x4E}},
    };
    return cases;
}

// The sound bytes go to the decoder but not to the mirror: some are graphics changes that do not
// enter their mode, which decode well and yet do not fit a mirror showing text.
TEST(Wire, HostMessagesThatBreakARuleAreRefused) {
    for (const BrokenCase& c : BrokenHostMessages()) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DecodeHostMessage(c.sound).has_value());
        EXPECT_FALSE(DecodeHostMessage(c.broken).has_value());
        ScreenMirror mirror;
        EXPECT_FALSE(mirror.Take(c.broken));
    }
}

// A hello is its kind, the two letters and the wire's version. A key message is kind 7, a count,
// then the keys, whose form byte is 0 for a character and 1 for a scan code; a code of 0 is
// refused in both forms.
TEST(Wire, JoinerMessagesThatBreakARuleAreRefused) {
    const std::vector<BrokenCase> cases = {
        {"no bytes", {1, 'D', 'X', 2}, {}},
        {"a host's kind", {1, 'D', 'X', 2}, {5}},
        {"hello of another version", {1, 'D', 'X', 2}, {1, 'D', 'X', 1}},
        {"hello of something else", {1, 'D', 'X', 2}, {1, 'H', 'X', 2}},
        {"hello with a byte over", {1, 'D', 'X', 2}, {1, 'D', 'X', 2, 0}},
        {"keys with flags", {7, 1, 0, 0, 0, 0, 0, 'a'}, {0x17, 1, 0, 0, 0, 0, 0, 'a'}},
        {"no keys", {7, 1, 0, 0, 0, 0, 0, 'a'}, {7, 0}},
        {"more keys than counted", {7, 1, 0, 0, 0, 0, 0, 'a'}, {7, 1, 0, 0, 0, 0, 0, 'a', 0}},
        {"fewer keys than counted", {7, 1, 0, 0, 0, 0, 0, 'a'}, {7, 2, 0, 0, 0, 0, 0, 'a'}},
        {"key of an unknown form", {7, 1, 0, 0, 0, 0, 1, 72}, {7, 1, 0, 0, 0, 0, 2, 72}},
        {"NUL as a character", {7, 1, 0, 0, 0, 0, 0, 'a'}, {7, 1, 0, 0, 0, 0, 0, 0}},
        {"scan code 0", {7, 1, 0, 0, 0, 0, 1, 72}, {7, 1, 0, 0, 0, 0, 1, 0}},
        {"key time cut short", {7, 1, 0, 0, 0, 0, 0, 'a'}, {7, 1, 0, 0, 0}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DecodeJoinerMessage(c.sound).has_value());
        EXPECT_FALSE(DecodeJoinerMessage(c.broken).has_value());
    }
    // Seventeen complete keys, 2 + 17 * 6 = 104 bytes, with a count that agrees with them, so the
    // limit of sixteen is the one rule broken.
    Bytes seventeen = {7, 17};
    for (int i = 0; i < 17; ++i)
        seventeen.insert(seventeen.end(), {0, 0, 0, 0, 0, 'a'});
    EXPECT_FALSE(DecodeJoinerMessage(seventeen).has_value());
}

// The period lies between 456 and 457 ms, as the third and last cases show together. The phase
// therefore has to be taken from the exact period and cut to milliseconds afterwards; with a
// rounded period the thousandth repeat would be far off. A time before the origin counts back from
// the period's end, so -1 ms gives 455 and not a negative phase.
TEST(Wire, TheBlinkPhaseIsBelowItsPeriod) {
    using std::chrono::microseconds;
    struct Case {
        Instant since_origin;
        int phase_ms;
    };
    const std::vector<Case> cases = {
        {Instant{0}, 0},
        {microseconds(228'290), 228},
        {kBlinkPeriod - Instant{1}, 456},
        {kBlinkPeriod, 0},
        {kBlinkPeriod * 1000 + microseconds(1'500), 1},
        {-microseconds(1'000), 455},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlinkPhaseMsAt(c.since_origin), c.phase_ms) << c.since_origin.count();
        EXPECT_LT(BlinkPhaseMsAt(c.since_origin), kBlinkPeriodMs);
    }
}

// What may be sent matches what the decoder takes: one character other than NUL, or an extended
// key with a scan code other than 0.
TEST(Wire, OnlyRealKeysCanBeSent) {
    EXPECT_TRUE(SendableKey("a"));
    EXPECT_TRUE(SendableKey(ExtendedKey(ScanCode::kLeft)));
    EXPECT_FALSE(SendableKey(""));
    // Built by count because the literal "\0" would turn into an empty string, which the line
    // above has already tried.
    EXPECT_FALSE(SendableKey(std::string(1, '\0')));
    EXPECT_FALSE(SendableKey(ExtendedKey(0)));
    EXPECT_FALSE(SendableKey("ab"));
}

// A change for the other screen, or one off its edge, leaves the mirror as it was.
TEST(Wire, ChangesThatDoNotFitTheScreenAreRefused) {
    ScreenMirror mirror;
    ScreenUpdate graphics;
    graphics.mode = ScreenMode::Graphics;
    graphics.blocks = {{0, SolidBlock(4)}};
    // A new mirror shows text, and this change holds graphics without entering them, so it is
    // refused. The same update passes below once enters_mode is set.
    EXPECT_FALSE(mirror.Take(Encode(HostMessage{ChangeMessage{graphics}})));
    EXPECT_EQ(mirror.screen().mode(), ScreenMode::Text);
    graphics.enters_mode = true;
    EXPECT_TRUE(mirror.Take(Encode(HostMessage{ChangeMessage{graphics}})));
    // Block 0 covers x 0 to 7 and y 0 to 15, so this is its far corner: the block was painted to
    // its end.
    EXPECT_EQ(mirror.screen().pixel(7, 15), 4);

    // The same place twice breaks the strictly rising order. This goes straight to ApplyUpdate to
    // test the check on the update itself.
    ScreenUpdate unordered;
    unordered.cells = {{5, {'a', 7}}, {5, {'b', 7}}};
    Screen screen;
    EXPECT_FALSE(ApplyUpdate(unordered, screen));
    // Place 5 counts from 0 while rows and columns count from 1, so it is row 1, column 6. It is
    // still blank: the refusal came before the first of the two cells was written.
    EXPECT_EQ(screen.cell(1, 6), (Cell{' ', 0x07}));
}

// Next compares with the screen the differ saw last and then remembers this one, so a call uses
// the change up and a second call finds nothing. Empty bytes stand for no change. The fixed time
// 0x1234 lets the tests compare whole messages.
Bytes ChangeBytes(ScreenDiffer& differ, const Screen& screen) {
    const std::optional<ScreenUpdate> change = differ.Next(screen);
    return change ? Encode(HostMessage{ChangeMessage{*change, 0x1234}}) : Bytes{};
}

// The ball's step on the text screen is two cells beside each other: one byte for the kind and
// the flags, two for the host's time, the place of the first in two, the second's in one, and two
// bytes each.
TEST(ScreenDiffer, SendsOnlyWhatReallyChanged) {
    Screen screen;
    ScreenDiffer differ;
    // A new differ starts from the blank text screen, which is also how a new Screen starts, so
    // there is nothing to send yet.
    EXPECT_TRUE(ChangeBytes(differ, screen).empty());
    screen.SetCell(12, 40, {0x09, 0x0F});
    // The bytes are dropped on purpose: the call brings the differ up to the ball's first place,
    // so that the next one holds the step alone.
    ChangeBytes(differ, screen);
    screen.SetCell(12, 40, {' ', 0x07});
    screen.SetCell(12, 41, {0x09, 0x0F});
    // Row 12, column 40 is place 11 * 80 + 39 = 919 = 7 * 128 + 23, written 0x97, 0x07. The second
    // cell comes directly after the first, which is written as 0.
    EXPECT_EQ(ChangeBytes(differ, screen),
              (Bytes{kText, 0x34, 0x12, 0x97, 0x07, ' ', 0x07, 0, 0x09, 0x0F}));
    EXPECT_TRUE(ChangeBytes(differ, screen).empty());

    // Written and written back between two looks: nothing to send.
    screen.SetCell(3, 3, {'x', 0x07});
    screen.SetCell(3, 3, {' ', 0x07});
    EXPECT_TRUE(ChangeBytes(differ, screen).empty());

    screen.SetCursor({5, 7, true, CursorShape::Underline});
    // The last byte is 1 for a visible underline, 3 for a visible block and 0 for a hidden
    // underline.
    EXPECT_EQ(ChangeBytes(differ, screen), (Bytes{kCursor, 0x34, 0x12, 5, 7, 1}));
    screen.SetCursor({5, 7, true, CursorShape::Block});
    EXPECT_EQ(ChangeBytes(differ, screen), (Bytes{kCursor, 0x34, 0x12, 5, 7, 3}));
    screen.SetCursor({9, 9, false, CursorShape::Underline});
    EXPECT_EQ(ChangeBytes(differ, screen), (Bytes{kCursor, 0x34, 0x12, 9, 9, 0}));
    // A hidden cursor moves unseen: the figures' steps move it there and back.
    screen.SetCursor({14, 1, false, CursorShape::Underline});
    EXPECT_TRUE(ChangeBytes(differ, screen).empty());
    screen.SetCursor({14, 2, true, CursorShape::Underline});
    // Row 14, column 2 goes out whole, not as a step, so it is right although the hidden move to
    // column 1 was never sent.
    EXPECT_EQ(ChangeBytes(differ, screen), (Bytes{kCursor, 0x34, 0x12, 14, 2, 1}));
}

TEST(ScreenDiffer, FollowsModesAndThePalette) {
    Screen screen;
    ScreenDiffer differ;
    ScreenMirror mirror;
    // Sends the change, if there is one, and then compares the screens in either case, so a change
    // the differ missed is caught too. An assertion that fails in here leaves the lambda and not
    // the test.
    const auto follow = [&] {
        if (const auto change = differ.Next(screen)) {
            ASSERT_TRUE(mirror.Take(Encode(HostMessage{ChangeMessage{*change}})));
        }
        EXPECT_TRUE(SameScreen(mirror.screen(), screen));
    };
    screen.SetCell(1, 1, {'a', 0x07});
    follow();
    screen.EnterGraphics();
    screen.PutGlyph(30, 80, 'Z', 12);
    follow();
    screen.SetPaletteEntry(12, {1, 2, 3});
    // Taken by hand because the update itself is looked at. The differ now counts it as sent, so
    // it must still reach the mirror below, or the next follow would compare against a stale
    // palette.
    const std::optional<ScreenUpdate> palette = differ.Next(screen);
    ASSERT_TRUE(palette.has_value());
    EXPECT_EQ(palette->palette_entries, 1 << 12);
    // Pixels hold colour numbers, so giving number 12 another colour changes no block, although
    // the Z is drawn in it.
    EXPECT_TRUE(palette->blocks.empty());
    ASSERT_TRUE(mirror.Take(Encode(HostMessage{ChangeMessage{*palette}})));
    // Into the text screen and out again between two looks: the screen is blank graphics.
    screen.EnterText();
    // The mode is graphics at both looks, so comparing modes would show nothing; the mirror must
    // still lose the Z it was sent earlier.
    screen.EnterGraphics();
    follow();
    screen.EnterText();
    screen.SetCell(25, 80, {'q', 0x4E});
    follow();

    ScreenMirror late;
    // The full state is made from the mirror and not from the host's screen, so it also shows that
    // a mirror holds all that a latecomer needs.
    ASSERT_TRUE(late.Take(mirror.FullState(100)));
    EXPECT_TRUE(SameScreen(late.screen(), screen));
    EXPECT_EQ(late.blink_phase_ms(), 100);
}

// A joiner's front end draws what changed since its last frame, by the screen's change stamps; a
// fresh full state (a joiner that fell behind gets one) must count as a change of every cell.
TEST(ScreenMirror, AFullStateCountsAsAChangeOfEveryCell) {
    Screen host;
    for (int column = 1; column <= 40; ++column)
        host.SetCell(3, column, {'x', 0x1E});
    ScreenMirror first;
    ASSERT_TRUE(first.Take(first.FullState(0)));  // a blank full state
    ScreenDiffer differ;
    // Three separate changes push the first mirror's change count up, while the late one will have
    // taken a single message. The new differ starts from a blank screen, so the first round also
    // carries the forty cells of row 3. A cell changes in each round, so Next has a value to read.
    for (int i = 0; i < 3; ++i) {
        host.SetCell(10, 1 + i, {'y', 0x07});
        ASSERT_TRUE(first.Take(Encode(HostMessage{ChangeMessage{*differ.Next(host)}})));
    }
    // Stands for the count a front end remembers from its last frame; what has a higher stamp is
    // drawn again.
    const std::uint64_t seen = first.screen().change_count();

    ScreenMirror late;
    host.SetCell(20, 5, {'z', 0x4F});
    ASSERT_TRUE(late.Take(Encode(HostMessage{FullStateMessage{0, FullUpdateOf(host)}})));
    // The full state comes from a mirror with a shorter history. Its stamps must not be taken over
    // as they are, since they could lie below what the front end has already seen.
    ASSERT_TRUE(first.Take(late.FullState(0)));
    EXPECT_TRUE(SameScreen(first.screen(), host));
    EXPECT_GT(first.screen().layout_changed_at(), seen);
    EXPECT_GT(first.screen().cell_changed_at(20, 5), seen);
}

}  // namespace

// What each message of the host brings a joiner, read by the terminal's, the window's and the
// page's joiners alike.
TEST(JoinerMessages, EachHostMessageBringsItsNews) {
    constexpr std::optional<Role> kNoRole;
    constexpr std::optional<EndReason> kNoEnd;
    struct Case {
        HostMessage message;
        bool screen_changed, full_state, bell;
        std::optional<Role> role;
        std::optional<EndReason> end;
    };
    // The news of a role, a bell or an end leaves the screen flags unset, and a change sets
    // screen_changed without full_state.
    const Case cases[] = {
        {RoleMessage{Role::Seat}, false, false, false, Role::Seat, kNoEnd},
        {RoleMessage{Role::Spectator}, false, false, false, Role::Spectator, kNoEnd},
        {FullStateMessage{123, GraphicsFullState()}, true, true, false, kNoRole, kNoEnd},
        {ChangeMessage{TextChange()}, true, false, false, kNoRole, kNoEnd},
        {BellMessage{}, false, false, true, kNoRole, kNoEnd},
        {EndMessage{EndReason::GameOver}, false, false, false, kNoRole, EndReason::GameOver},
        {EndMessage{EndReason::SeatTaken}, false, false, false, kNoRole, EndReason::SeatTaken},
        {EndMessage{EndReason::RuleBroken}, false, false, false, kNoRole, EndReason::RuleBroken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.message.index());
        // A new mirror for each row: the graphics full state would otherwise leave it in graphics,
        // and the text change in the next row would be refused.
        ScreenMirror mirror;
        const std::optional<HostNews> news = TakeHostMessage(mirror, Encode(c.message));
        ASSERT_TRUE(news.has_value());
        EXPECT_EQ(news->screen_changed, c.screen_changed);
        EXPECT_EQ(news->full_state, c.full_state);
        EXPECT_EQ(news->bell, c.bell);
        EXPECT_EQ(news->role, c.role);
        EXPECT_EQ(news->end, c.end);
    }
    ScreenMirror mirror;
    ASSERT_TRUE(
        TakeHostMessage(mirror, Encode(HostMessage{FullStateMessage{200, GraphicsFullState()}})));
    // The news says that a full state came, but the phase and the picture are read from the
    // mirror.
    EXPECT_EQ(mirror.blink_phase_ms(), 200);
    EXPECT_EQ(mirror.screen().mode(), ScreenMode::Graphics);
}

// Bytes that are no host message, and a change that does not fit, end the joining with the
// screen as it was.
TEST(JoinerMessages, WhatIsNoScreenBringsNothing) {
    // One mirror takes all the inputs in turn, so a refused one that left a trace in the mode
    // would show.
    ScreenMirror mirror;
    ScreenUpdate graphics;
    graphics.mode = ScreenMode::Graphics;
    graphics.blocks = {{0, SolidBlock(4)}};
    // Well formed, but refused for its fit: it holds graphics and does not enter them. The other
    // inputs fail in the decoder.
    const Bytes unfitting = Encode(HostMessage{ChangeMessage{graphics}});
    const Bytes joiners = Encode(JoinerMessage{HelloMessage{}});
    for (const Bytes& bytes : {unfitting, joiners, Bytes{}, Bytes{0x0F}}) {
        EXPECT_FALSE(TakeHostMessage(mirror, bytes).has_value());
        EXPECT_EQ(mirror.screen().mode(), ScreenMode::Text);
    }
}

// Keys go sixteen to a message, in order, each with the time they were typed; what cannot go on
// the wire is left out.
TEST(JoinerMessages, KeysGoSixteenToAMessage) {
    // Twenty-one keys, of which the one at index 3, "ab", cannot be sent. The twenty that remain
    // make one message of sixteen and one of four.
    std::vector<KeyValue> keys;
    for (int i = 0; i < 20; ++i)
        keys.push_back(i == 3 ? KeyValue("ab") : CharacterKey(static_cast<std::uint8_t>('a' + i)));
    keys.push_back(ExtendedKey(ScanCode::kDown));
    const std::vector<Bytes> messages = KeysMessagesOf(keys, 777);
    ASSERT_EQ(messages.size(), 2u);
    std::vector<KeyValue> sent;
    for (const Bytes& bytes : messages) {
        const std::optional<JoinerMessage> decoded = DecodeJoinerMessage(bytes);
        ASSERT_TRUE(decoded.has_value());
        for (const JoinerKey& key : std::get<KeysMessage>(*decoded).keys) {
            EXPECT_EQ(key.sent_ms, 777u);
            sent.push_back(key.key);
        }
    }
    // Sixteen and not fifteen: the key left out must not use up a place in its message.
    EXPECT_EQ(std::get<KeysMessage>(*DecodeJoinerMessage(messages[0])).keys.size(), 16u);
    std::vector<KeyValue> expected = keys;
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(sent, expected);
    // No keys give no message at all, since the decoder refuses a key message with a count of 0.
    EXPECT_TRUE(KeysMessagesOf({}, 1).empty());
}

namespace {

// A role message carries the wire's version in its second byte, so {2, 1, 0} can be told apart as
// coming from another version. With the right version but an unknown role, an unknown kind or no
// bytes, the general sentence is given.
TEST(JoinerMessages, AHostOfAnotherVersionIsNamed) {
    EXPECT_EQ(WhyNoHostMessage(Bytes{2, 1, 0}),
              "the host speaks version 1 of the wire and this joiner version 2: both need the "
              "same release of the game");
    EXPECT_EQ(WhyNoHostMessage(Bytes{2, 2, 7}), "the host sent something that is no screen");
    EXPECT_EQ(WhyNoHostMessage(Bytes{9}), "the host sent something that is no screen");
    EXPECT_EQ(WhyNoHostMessage(Bytes{}), "the host sent something that is no screen");
}

}  // namespace

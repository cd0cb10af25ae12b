// Turns a PSF1 console font of 256 glyphs of 8 x 16 pixels into a C++ source file holding its
// glyph table. Usage: psf_to_cpp FONT.psf OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr unsigned char kPsf1Magic0 = 0x36;
constexpr unsigned char kPsf1Magic1 = 0x04;
constexpr int kHeaderBytes = 4;
constexpr int kGlyphs = 256;
constexpr int kGlyphBytes = 16;

int Fail(const char* message) {
    std::fprintf(stderr, "psf_to_cpp: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return Fail("usage: psf_to_cpp FONT.psf OUTPUT.cpp");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return Fail("cannot read the font");
    const std::vector<unsigned char> font{std::istreambuf_iterator<char>(in), {}};
    if (font.size() < kHeaderBytes + kGlyphs * kGlyphBytes)
        return Fail("font too short");
    if (font[0] != kPsf1Magic0 || font[1] != kPsf1Magic1)
        return Fail("not a PSF1 font");
    if (font[3] != kGlyphBytes)
        return Fail("glyphs are not 8 x 16");

    std::ofstream out(argv[2]);
    out << "// Generated from the Linux console font at build time; do not edit.\n"
           "#include \"console/font.h\"\n\n"
           "const std::array<Glyph, 256>& Font8x16() {\n"
           "    static const std::array<Glyph, 256> glyphs = {{\n";
    for (int glyph = 0; glyph < kGlyphs; ++glyph) {
        out << "        {{";
        for (int row = 0; row < kGlyphBytes; ++row) {
            out << (row ? ", " : "")
                << static_cast<int>(font[kHeaderBytes + glyph * kGlyphBytes + row]);
        }
        out << "}},\n";
    }
    out << "    }};\n    return glyphs;\n}\n";
    return out ? 0 : Fail("cannot write the output");
}

// SkinResources and the skin-file value formats: fonts, colours, styles and the pens made from
// them, defaults where the file is silent or missing, and a missing or empty skin folder.
#include "config_fixture.h"

#include "config/SkinResources.h"
#include "config/SkinValues.h"

#include "support/bmp_file.h"

#include <memory>
#include <string>
#include <sys/stat.h>

using vq::config::FontValue;
using vq::config::parse_colour;
using vq::config::parse_decimal;
using vq::config::parse_font;

namespace {

// Reads back the attributes GDI holds for a font, so the tests check the font that was made and
// not just the text it came from. If the call fails, the expectation is recorded and the zeroed
// struct comes back.
LOGFONTW logfont(HFONT font)
{
    LOGFONTW lf {};
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), int(sizeof lf));
    return lf;
}

// How many of 40 pixels a horizontal line drawn with `pen` sets to its colour (on white).
int line_pixels(HPEN pen, COLORREF colour)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 3);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    RECT all { 0, 0, 40, 3 };
    // The background must differ from every pen colour asked about, or the gaps of a dashed line
    // would be counted as drawn.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    MoveToEx(dc, 0, 1, nullptr);
    // LineTo leaves out its end point, so a line to x 40 covers x 0 to 39, the full width of the
    // bitmap. Row 1 is the middle one of the three rows.
    LineTo(dc, 40, 1);
    int n = 0;
    for (int x = 0; x < 40; ++x)
        n += GetPixel(dc, x, 1) == colour;
    // GDI does not delete a bitmap that is still selected into a DC, so the old objects go back
    // first. The pen belongs to the caller and is only deselected here.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_bitmap);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return n;
}

} // namespace

TEST(SkinValues, FontsAsTheFileGivesThem)
{
    // The size is read like a decimal prefix: "  36x" skips the blanks, stops at the x and gives
    // 36, while "size" has no digits and gives 0. Only the whole word true, in either case, sets a
    // flag, so "no" and "truely" leave it off. Fields after the fourth are ignored. The face keeps
    // 31 characters, which with the terminator fills the 32 of a LOGFONTW face name.
    struct Case {
        const char16_t* value;
        int size;
        const char16_t* face;
        bool bold, italic;
    } cases[] = {
        { u"30,Tahoma,TRUE,no", 30, u"Tahoma", true, false },
        { u"42", 42, u"", false, false },
        { u"42,,true", 42, u"true", false, false }, // runs of commas are one separator
        { u",,28,DejaVu Sans,false,True", 28, u"DejaVu Sans", false, true },
        { u"  36x,Face,true,true,extra", 36, u"Face", true, true },
        { u"", 0, u"", false, false },
        { u",,,", 0, u"", false, false },
        { u"size,Face", 0, u"Face", false, false },
        { u"28,Face,truely", 28, u"Face", false, false },
        { u"28,A face name far longer than thirty-one characters,true", 28, u"A face name far longer than thi", true,
          false },
    };
    for (const Case& c : cases) {
        FontValue font_value = parse_font(c.value);
        // Narrows the value character by character for the failure message, which works because
        // the values here are plain ASCII.
        std::string shown(c.value, c.value + std::char_traits<char16_t>::length(c.value));
        EXPECT_EQ(font_value.size, c.size) << shown;
        EXPECT_EQ(std::u16string(font_value.face), c.face) << shown;
        EXPECT_EQ(font_value.bold, c.bold) << shown;
        EXPECT_EQ(font_value.italic, c.italic) << shown;
    }
}

TEST(SkinValues, AFontValueIsCutTo63CharactersBeforeItIsSplit)
{
    // 100 characters: the bold field lies beyond character 63 and is lost with the cut.
    std::u16string value = u"20," + std::u16string(58, u'f') + u"," + u"true" + std::u16string(34, u'z');
    // 3 for "20,", 58 f's, 1 comma, 4 for "true" and 34 z's. The first 63 characters therefore end
    // just after the t of "true", and the third field is read as "t". The face is cut a second
    // time, from 58 characters to 31.
    ASSERT_EQ(value.size(), 100u);
    FontValue font_value = parse_font(value.c_str());
    EXPECT_EQ(font_value.size, 20);
    EXPECT_EQ(std::u16string(font_value.face), std::u16string(31, u'f'));
    EXPECT_FALSE(font_value.bold);
    // These 58 characters and "true" make 62, one below the limit, so nothing is cut. The long run
    // of commas still counts as a single separator.
    std::u16string fits = u"20,Face," + std::u16string(50, u','); // commas only after the face
    EXPECT_EQ(std::u16string(parse_font((fits + u"true").c_str()).face), u"Face");
}

TEST(SkinValues, ColoursKeepTheLow24Bits)
{
    // A COLORREF holds red in its lowest byte: 41562 is 0xA25A, so red is 0x5A = 90, green 0xA2 =
    // 162 and blue 0. 16777216 is 0x1000000, whose only set bit lies above the 24 that are kept,
    // and gives black. -1 has all bits set and gives white. The row of twenty nines takes its
    // expectation from parse_decimal itself, so it pins the masking and not the wrapped number.
    struct Case {
        const char16_t* value;
        COLORREF colour;
    } cases[] = {
        { u"41562", RGB(90, 162, 0) },
        { u"16777215", RGB(255, 255, 255) },
        { u"4294967295", RGB(255, 255, 255) },
        { u"16777216", 0 },
        { u"abc", 0 },
        { u"", 0 },
        { u" 255", RGB(255, 0, 0) },
        { u"255abc", RGB(255, 0, 0) },
        { u"-1", RGB(255, 255, 255) },
        { u"99999999999999999999", 0xFFFFFFFFu & 0x00FFFFFFu & COLORREF(parse_decimal(u"99999999999999999999")) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_colour(c.value), c.colour)
            << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value));
    EXPECT_EQ(parse_decimal(u"4294967296"), 0); // wraps, never overflows
    EXPECT_EQ(parse_decimal(u"5"), 5);
    EXPECT_EQ(parse_decimal(u"+7"), 7);
    // A null value counts as 0 and is not read through.
    EXPECT_EQ(parse_decimal(nullptr), 0);
}

// Chooses the skin "Test" for each test. A test that wants another folder calls set() again before
// it makes its AppSettings.
class SkinTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        set(u"CurrentSkin", u"Test");
    }
    // Writes the text as the installed skin's Test.vqs, replacing what an earlier call left there,
    // and loads it with fresh settings. Bitmaps must be in the folder before this call, since the
    // skin is loaded within it. A caller that passes no flag does not learn whether Load
    // succeeded.
    std::unique_ptr<SkinResources> load(const std::string& vqs, bool* loaded = nullptr)
    {
        write("Skin/Test/Test.vqs", vqs);
        AppSettings settings;
        auto skin = std::make_unique<SkinResources>();
        bool ok = skin->Load(settings);
        if (loaded)
            *loaded = ok;
        // The skin is handed back even when Load returned false, because its values and remaining
        // bitmaps are still meant to be usable then.
        return skin;
    }
};

TEST_F(SkinTest, DefaultsStandWhereTheFileIsSilent)
{
    bool loaded = false;
    auto s = load("a skin file without keys\r\n", &loaded);
    // A skin file without one known key still counts as loaded; Load does not ask for a minimum of
    // content.
    EXPECT_TRUE(loaded);
    // 3355443 is 0x333333, the dark grey with 51 in each channel.
    EXPECT_EQ(s->skin_header_font_color, 3355443u);
    EXPECT_EQ(s->skin_contactsearch_cell_selected_color, RGB(90, 162, 0));
    // The separator and border styles are GDI pen styles: 0 draws a solid line, 1 a dashed one and
    // 5 nothing.
    EXPECT_EQ(s->skin_list_item_separator_style, 1);
    EXPECT_EQ(s->skin_item_images_border_style, 0);
    EXPECT_EQ(s->skin_list_disabled_font_color, RGB(204, 204, 204));
    EXPECT_EQ(s->skin_msgbox_caption_font_color, RGB(255, 255, 255));
    LOGFONTW header = logfont(s->skin_header_font);
    EXPECT_EQ(header.lfHeight, 42);
    // A font that is not bold gets weight 500 and a bold one 600, so these two numbers show how
    // the bold flag of each default is set.
    EXPECT_EQ(header.lfWeight, 500);
    EXPECT_EQ(std::u16string(header.lfFaceName), u"HelveticaNeue LT 35 Thin");
    EXPECT_EQ(header.lfCharSet, 238);
    EXPECT_EQ(header.lfOutPrecision, 6);
    EXPECT_EQ(header.lfQuality, 5);
    LOGFONTW primary = logfont(s->skin_list_primary_font);
    EXPECT_EQ(primary.lfHeight, 28);
    EXPECT_EQ(primary.lfWeight, 600);
    LOGFONTW about = logfont(s->aboutTitleFont);
    EXPECT_EQ(about.lfHeight, 38);
    EXPECT_EQ(about.lfWeight, 600);
    EXPECT_EQ(std::u16string(about.lfFaceName), u"HelveticaNeue LT 55 Thin");
    EXPECT_EQ(logfont(s->aboutLineFont).lfWeight, 500);
    EXPECT_EQ(s->aboutTitleColor, 0u);
}

TEST_F(SkinTest, FileValuesReplaceTheDefaults)
{
    // Each separator's style and colour differ from the next one's, so a pen made from the wrong
    // pair of keys shows up below. The colours are pure red (255), green (65280) and blue
    // (16711680).
    auto s = load("skin_list_primary_font=30,Tahoma,TRUE,no\r\n"
                  "skin_header_font=42,,true\r\n"
                  "skin_list_top_color=4294967295\r\n"
                  "skin_list_bot_color=abc\r\n"
                  "skin_list_item_separator_color=255\r\n"
                  "skin_list_item_separator_style=5\r\n"
                  "skin_menu_item_separator_color=65280\r\n"
                  "skin_menu_item_separator_style=0\r\n"
                  "skin_item_images_border_color=16711680\r\n"
                  "skin_item_images_border_style=1\r\n");
    LOGFONTW primary = logfont(s->skin_list_primary_font);
    EXPECT_EQ(primary.lfHeight, 30);
    EXPECT_EQ(primary.lfWeight, 600);
    EXPECT_EQ(primary.lfItalic, 0);
    EXPECT_EQ(std::u16string(primary.lfFaceName), u"Tahoma");
    LOGFONTW header = logfont(s->skin_header_font);
    // "42,,true" has only two fields, as the two commas are one separator. The word true lands in
    // the face, no bold field is left, and the weight stays 500.
    EXPECT_EQ(std::u16string(header.lfFaceName), u"true");
    EXPECT_EQ(header.lfWeight, 500);
    EXPECT_EQ(s->skin_list_top_color, RGB(255, 255, 255));
    // A value without digits is not treated as a missing key: it is read as 0 and becomes black.
    EXPECT_EQ(s->skin_list_bot_color, 0u);
    EXPECT_EQ(s->skin_list_item_separator_style, 5);
    // Each pen: one pixel wide, the style just read, the colour of the key before it.
    EXPECT_EQ(line_pixels(s->listSeparatorPen, RGB(255, 0, 0)), 0); // style 5 draws nothing
    // A solid line should set all 40 pixels; 39 leaves room for a difference of one at the end.
    EXPECT_GE(line_pixels(s->menuSeparatorPen, RGB(0, 255, 0)), 39);
    int dashed = line_pixels(s->imageBorderPen, RGB(0, 0, 255));
    // Some pixels drawn and some left white is what tells a dashed line from a solid or an empty
    // one. The exact dash length is left open.
    EXPECT_GT(dashed, 5);
    EXPECT_LT(dashed, 39);
}

TEST_F(SkinTest, MissingSkinFolderKeepsDefaultsAndReportsFalse)
{
    set(u"CurrentSkin", u"Nowhere");
    AppSettings settings;
    SkinResources skin;
    // False does not mean an unusable object: fonts, colours and pens are still made from the
    // defaults, as the checks below require. Only the bitmaps are null.
    EXPECT_FALSE(skin.Load(settings));
    for (int i = 0; i < SKIN_BITMAP_COUNT; ++i)
        EXPECT_EQ(skin.Bitmap(SkinBitmap(i)), nullptr) << SkinResources::BitmapName(SkinBitmap(i));
    EXPECT_EQ(skin.skin_list_item_selected_color, RGB(90, 162, 0));
    EXPECT_EQ(logfont(skin.skin_msgbox_btn_font).lfHeight, 36);
    EXPECT_NE(skin.listSeparatorPen, nullptr);
    EXPECT_NE(skin.aboutLineFont, nullptr);
}

TEST_F(SkinTest, EmptySkinFolderAndOddFilesAreNoCrash)
{
    // The folder exists but holds no Test.vqs or other skin file, which is reported like a missing
    // folder.
    std::filesystem::create_directories(app() + "/Skin/Empty");
    set(u"CurrentSkin", u"Empty");
    AppSettings settings;
    SkinResources skin;
    EXPECT_FALSE(skin.Load(settings));
    EXPECT_EQ(skin.skin_header_font_color, 3355443u);

    set(u"CurrentSkin", u"Test");
    // Only the first 8192 bytes count: after 8190 x's just the "sk" of the key is left, so the
    // default white stays. Blanks after 255 end the number and do no harm, but a blank before "="
    // makes the key a different one. In the row with two "=", the value is the text
    // skin_list_bot_color, which has no digits and gives 0.
    struct Case {
        std::string bytes;
        COLORREF top; // skin_list_top_color after loading
    } cases[] = {
        { "", RGB(255, 255, 255) },
        { std::string(10000, '='), RGB(255, 255, 255) },
        { "skin_list_top_color=255" + std::string(10000, ' '), RGB(255, 0, 0) },
        { std::string(8190, 'x') + "skin_list_top_color=255", RGB(255, 255, 255) }, // after byte 8192
        { "\xFF\xFEs\0k\0i\0n\0", RGB(255, 255, 255) },                             // UTF-16
        { "skin_list_top_color =255", RGB(255, 255, 255) },
        { "skin_list_top_color=skin_list_bot_color=255", 0 }, // the value ends at the second "="
    };
    for (const Case& c : cases) {
        bool loaded = false;
        auto s = load(c.bytes, &loaded);
        // An empty or meaningless file still loads, unlike a missing one. The message shows just
        // the first 40 bytes, as some cases are 10000 long.
        EXPECT_TRUE(loaded) << c.bytes.substr(0, 40);
        EXPECT_EQ(s->skin_list_top_color, c.top) << c.bytes.substr(0, 40);
    }
}

TEST_F(SkinTest, SkinFileThatIsAPipeIsNotWaitedFor)
{
    std::filesystem::create_directories(app() + "/Skin/Test");
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A Load that waited would hang the test run instead of failing this test.
    ASSERT_EQ(mkfifo((app() + "/Skin/Test/Test.vqs").c_str(), 0600), 0);
    AppSettings settings;
    SkinResources skin;
    EXPECT_FALSE(skin.Load(settings));
    EXPECT_EQ(skin.skin_list_item_selected_color, RGB(90, 162, 0));
}

TEST(SkinBitmapNames, InLoadOrder)
{
    // The samples are spread over the list, so a name added or dropped in the table without its
    // enumerator shifts a later one and fails here. The count has to be changed along with the
    // enum.
    EXPECT_STREQ(SkinResources::BitmapName(SkinBitmap::Header_Background), "Header_Background");
    EXPECT_STREQ(SkinResources::BitmapName(SkinBitmap::Tab_Calls_Down), "Tab_Calls_Down");
    EXPECT_STREQ(SkinResources::BitmapName(SkinBitmap::List_Categories_None), "List_Categories_None");
    EXPECT_STREQ(SkinResources::BitmapName(SkinBitmap::MsgBox_Icon_Information), "MsgBox_Icon_Information");
    EXPECT_EQ(SKIN_BITMAP_COUNT, 79);
}

namespace {

// A 24-bit BMP of `w` × `h` pixels, all of one colour.
std::string bmp24(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const std::vector<std::uint8_t> f = vq::test::bmp24_file(w, h, [&](int, int) { return vq::test::Rgb { r, g, b }; });
    // Built from the iterator range so that zero bytes, which a BMP is full of, do not end the
    // string.
    return std::string(f.begin(), f.end());
}

} // namespace

TEST_F(SkinTest, BitmapsComeFromTheSkinFolderByName)
{
    write("Skin/Test/VQ_Header_Background.bmp", bmp24(4, 60, 200, 10, 10));
    write("Skin/Test/VQ_Tab_Calls_Down.bmp", bmp24(120, 80, 10, 10, 200));
    // Starts with the BMP signature but has no valid header, so it must give no bitmap.
    write("Skin/Test/VQ_MsgBox_Icon_Error.bmp", "BM not really a bitmap");
    write("Skin/Test/Tab_Calls_Up.bmp", bmp24(2, 2, 0, 0, 0)); // without the VQ_ prefix: not the skin's
    auto s = load("");
    struct Case {
        SkinBitmap which;
        int width, height; // 0: no bitmap
    } cases[] = {
        { SkinBitmap::Header_Background, 4, 60 }, { SkinBitmap::Tab_Calls_Down, 120, 80 },
        { SkinBitmap::MsgBox_Icon_Error, 0, 0 },  { SkinBitmap::Tab_Calls_Up, 0, 0 },
        { SkinBitmap::Header_NewSim_Up, 0, 0 },
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = s->Bitmap(c.which);
        int w = 0, h = 0, bits = 0;
        // Width 0 in the table stands for a null bitmap, and w and h then keep their starting 0,
        // so the size checks below serve both kinds of row.
        EXPECT_EQ(bitmap != nullptr, c.width != 0) << SkinResources::BitmapName(c.which);
        if (bitmap) {
            BITMAP info {};
            ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
            w = info.bmWidth;
            h = info.bmHeight;
            bits = info.bmBitsPixel;
            EXPECT_GT(bits, 0);
        }
        EXPECT_EQ(w, c.width) << SkinResources::BitmapName(c.which);
        EXPECT_EQ(h, c.height) << SkinResources::BitmapName(c.which);
    }
}

// However small its file, a bitmap of more than a few screens is not loaded and fails the skin; the
// skin file's values and the other bitmaps still count.
TEST_F(SkinTest, ABitmapLargerThanAFewScreensFailsTheSkin)
{
    // Three screens wide and two high is six screens of pixels: on a 480 × 800 display, 1440 ×
    // 1600. The size follows the display so that the test does not depend on one resolution.
    const int w = GetSystemMetrics(SM_CXSCREEN) * 3, h = GetSystemMetrics(SM_CYSCREEN) * 2;
    write("Skin/Test/VQ_Header_Background.bmp", bmp24(w, h, 200, 10, 10));
    write("Skin/Test/VQ_Tab_Calls_Down.bmp", bmp24(120, 80, 10, 10, 200));
    // Starts as true so that only the result of Load can make it false.
    bool loaded = true;
    auto s = load("skin_list_top_color=255\r\n", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(s->Bitmap(SkinBitmap::Header_Background), nullptr);
    EXPECT_NE(s->Bitmap(SkinBitmap::Tab_Calls_Down), nullptr);
    EXPECT_EQ(s->skin_list_top_color, RGB(255, 0, 0));
}

TEST_F(SkinTest, TheUsersOwnSkinFolderOfTheChosenNameIsTheOneLoaded)
{
    write("Skin/Test/Test.vqs", "skin_list_top_color=255\r\n", user());
    write("Skin/Test/VQ_Tab_Calls_Down.bmp", bmp24(6, 5, 10, 10, 200), user());
    write("Skin/Test/VQ_Header_Background.bmp", bmp24(4, 60, 200, 10, 10)); // the installed one's only
    // Writes green into the installed skin of the same name. Red below then proves that the user's
    // file was read and that the installed one was not applied over it.
    auto s = load("skin_list_top_color=65280\r\n");
    EXPECT_EQ(s->skin_list_top_color, RGB(255, 0, 0));
    ASSERT_NE(s->Bitmap(SkinBitmap::Tab_Calls_Down), nullptr);
    BITMAP info {};
    ASSERT_EQ(GetObjectW(s->Bitmap(SkinBitmap::Tab_Calls_Down), sizeof info, &info), int(sizeof info));
    // The user's bitmap is 6 pixels wide.
    EXPECT_EQ(info.bmWidth, 6);
    // A bitmap the user's skin lacks is not taken from the installed skin of that name.
    EXPECT_EQ(s->Bitmap(SkinBitmap::Header_Background), nullptr);
}

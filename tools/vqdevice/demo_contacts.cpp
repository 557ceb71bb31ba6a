// The demo device's contacts: sixty people and firms with names in several scripts and in every
// form the store knows (both names, one name, a company, a file-as name of their own), numbers of
// every kind, addresses, birthdays, notes, categories (the favourites among them) and pictures;
// and three pictures under My Documents for the editor to choose from.
#include "commands.h"
#include "demo_pictures.h"

#include "fs/device.h"
#include "pim/records.h"
#include "pim/vcard.h"

#include <filesystem>
#include <fstream>

namespace vqdevice {

namespace {

using vq::pim::Field;

// The index of a row in k_people drives what demo_card derives for it, so inserting or moving a
// row shifts the numbers, categories, birthdays and pictures of the rows after it, and the special
// cases at 4, 9 and 27. The pointers must not be null, because demo_card joins them into strings.
struct Person {
    const char16_t* first;
    const char16_t* last;
    const char16_t* company;
};

// The first ten are the callers of the demo call log and SIM, with the same numbers.
// clang-format off
constexpr Person k_people[] = {
    { u"Anna", u"Berg", u"" },         { u"Bruno", u"Díaz", u"Talleres Díaz" },
    { u"Wei", u"Chen", u"" },          { u"Dora", u"Ńowak", u"" },
    { u"Élodie", u"Martin", u"" },     { u"Fatima", u"Öztürk", u"" },
    { u"Giorgos", u"Pappas", u"" },    { u"Hanna", u"Virtanen", u"" },
    { u"Ivan", u"Petrov", u"" },       { u"Jo", u"", u"" },
    { u"Иван", u"Смирнов", u"" },       { u"Ольга", u"Кузнецова", u"" },
    { u"Γιώργος", u"Παπαδόπουλος", u"" }, { u"Ελένη", u"Νικολάου", u"" },
    { u"美咲", u"佐藤", u"" },           { u"健", u"鈴木", u"" },
    { u"伟", u"王", u"" },               { u"秀英", u"李", u"" },
    { u"민준", u"김", u"" },             { u"أحمد", u"الخطيب", u"" },
    { u"שרה", u"כהן", u"" },            { u"प्रिया", u"शर्मा", u"" },
    { u"", u"", u"ACME Corporation" }, { u"", u"", u"Pizzeria Bella Napoli" },
    { u"", u"", u"Stadtwerke Süd" },   { u"", u"", u"東京タクシー" },
    { u"", u"", u"Dr. Lindqvist's Dental" }, { u"", u"Smith", u"" },
    { u"Madonna", u"", u"" },          { u"", u"O'Brien", u"O'Brien & Sons" },
    { u"Zoë", u"van der Berg", u"" },  { u"Søren", u"Kierkegaard", u"" },
    { u"Ægir", u"Þórsson", u"" },      { u"Łukasz", u"Żółć", u"" },
    { u"Ngọc", u"Nguyễn", u"" },       { u"Mário", u"Conceição", u"" },
    { u"Ákos", u"Szűcs", u"" },        { u"Çağla", u"Şahin", u"" },
    { u"Jürgen", u"Groß", u"" },       { u"José", u"García", u"" },
    { u"Mary-Jane", u"Watson-Parker", u"Daily Bugle" }, { u"Li", u"Na", u"" },
    { u"Émile", u"Zola", u"" },        { u"abel", u"lowercase", u"" },
    { u"Ursula", u"Andersson", u"" },  { u"Tomás", u"Ó Súilleabháin", u"" },
    { u"Kwame", u"Mensah", u"" },      { u"Aiyana", u"Redcloud", u"" },
    { u"Nikhil", u"Banerjee", u"Banerjee Tea" }, { u"Olivia", u"Brown", u"" },
    { u"Pedro", u"Álvarez", u"" },     { u"Quentin", u"Dupont", u"" },
    { u"Rosa", u"Parks", u""},         { u"Sven", u"Svensson", u"" },
    { u"Tanaka", u"", u"" },           { u"Uma", u"Thurman", u"" },
    { u"Valentina", u"Rossi", u"" },   { u"Wolfgang", u"Mozart", u"" },
    { u"Xu", u"Ming", u"" },           { u"Yara", u"Haddad", u"" },
};
// clang-format on

constexpr const char16_t* k_numbers[] = {
    u"+49 170 5550101",  u"+34 612 555 302",  u"+86 138 5550 1234", u"+48 501 555 404",  u"06 55 50 50 05",
    u"+90 532 555 0606", u"+30 694 555 0707", u"040 555 0808",      u"+7 916 555-09-09", u"555 1010",
};

// Number fields each contact fills, in turn, so every kind and mix appears.
const std::vector<std::vector<Field>> k_number_sets = {
    { Field::mobile },
    { Field::mobile, Field::home },
    { Field::business },
    { Field::home },
    { Field::business2 },
    { Field::home2 },
    { Field::mobile, Field::business, Field::home, Field::business2, Field::home2 },
    {},
};

// Chosen by index modulo 8, the same cycle as the eight sets of k_number_sets, so the two stay
// paired: contacts 0, 8 and 16 have just a mobile number and are favourites, while 3, 11 and 19
// have just a home number and carry two categories in one comma-separated string.
constexpr const char16_t* k_categories[] = {
    u"Favorites", u"Business", u"Personal", u"Business, Favorites", u"", u"Family", u"", u"Holiday Cards",
};

// Keeps the ASCII letters and lowers them by setting bit 0x20 (0x41 becomes 0x61); accented
// letters, blanks and punctuation drop out, so Bruno Díaz of Talleres Díaz gives
// brunodaztalleresdaz. A name in Cyrillic or Han leaves nothing and falls back to "contact", so
// several demo contacts share that user part.
std::u16string ascii_of(const std::u16string& s)
{
    std::u16string out;
    for (char16_t c : s)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            out += static_cast<char16_t>(c | 0x20);
    return out.empty() ? u"contact" : out;
}

// Derives the whole card from `i`, without clock or random numbers, so a contact is the same on
// each run. `i` must be a valid index into k_people.
vq::pim::NewRecord demo_card(size_t i)
{
    const Person& p = k_people[i];
    vq::pim::NewRecord card;
    vq::pim::Contact& c = card.contact;
    c[Field::first_name] = p.first;
    c[Field::last_name] = p.last;
    c[Field::company] = p.company;
    if (i == 27)
        c[Field::file_as] = u"Smith (Plumber)", c.file_as_given = true;
    std::vector<Field> fields = k_number_sets[i % k_number_sets.size()];
    // The set for i % 8 == 7 is empty, which among the callers hits contact 7 alone; the home
    // field gives its number a place. Contacts 15, 23, 31 and so on stay without a number.
    if (fields.empty() && i < std::size(k_numbers))
        fields = { Field::home }; // the callers of the call log all have a number
    // A caller's own number goes into the first field of the set; the other fields get made-up
    // numbers ending in i * 10 + n, so contact 1 has +1 555 0111 as its home number. A set holds
    // at most five fields, so n stays below 10 and no two made-up numbers are alike.
    for (size_t n = 0; n < fields.size(); ++n)
        c[fields[n]] = i < std::size(k_numbers) && n == 0 ? std::u16string(k_numbers[i])
                                                          : *text_of("+1 555 01" + std::to_string(i * 10 + n));
    // Contact 9 uses the set of mobile and home, so business2 is still free here.
    if (i == 9)
        c[Field::business2] = u"*100#"; // a service code
    std::u16string user = ascii_of(std::u16string(p.first) + p.last + p.company);
    // The steps 2, 6 and 12 are multiples of one another, so a second address comes only with a
    // first, and a third only with both.
    if (i % 2 == 0)
        c[Field::email1] = user + u"@example.org";
    if (i % 6 == 0)
        c[Field::email2] = user + u".work@example.com";
    if (i % 12 == 0)
        c[Field::email3] = user + u"+old@example.net";
    if (i % 5 == 0)
        c[Field::im1] = u"xmpp:" + user + u"@chat.example.org";
    if (i % 10 == 0)
        c[Field::im2] = u"sip:" + user + u"@voip.example.org";
    if (i % 20 == 0)
        c[Field::im3] = u"";
    if (i % 4 == 1)
        c[Field::web_page] = u"https://www.example.org/~" + user;
    // The day comes out as 1, 8, 15 or 22, which exists in every month; contact 27 gets 22 April
    // 1977.
    if (i % 3 == 0)
        c.birthday = vq::pim::vcard::date_of(1950 + int(i % 50), 1 + int(i % 12), 1 + int(i * 7 % 28));
    // 4 is no multiple of 3, so this replaces no birthday set above.
    if (i == 4)
        c.birthday = vq::pim::vcard::date_of(1975, 12, 24);
    if (i % 7 == 2)
        c[Field::body] = u"Met at the conference in " + std::u16string(i % 2 ? u"Lisbon" : u"Kraków") +
                         u".\nLikes tea; call after 6 pm, please.";
    c[Field::categories] = k_categories[i % std::size(k_categories)];
    // The remainders 0 and 4 exclude each other: contacts 0, 9, 18 get a PNG, 4, 13, 22 a JPEG,
    // the rest none.
    if (i % 9 == 0)
        card.picture = demo_png(int(i));
    else if (i % 9 == 4)
        card.picture = demo_jpeg(int(i));
    return card;
}

// Replaces a file already there, but does not create its folder; a stream that failed to open
// returns false before any write.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    return f && f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

int demo_contacts()
{
    auto db = vq::pim::open_pim();
    if (!db.ok())
        return failed("cannot open the contact store: " + db.status().message());
    std::vector<vq::pim::NewRecord> cards;
    for (size_t i = 0; i < std::size(k_people); ++i)
        cards.push_back(demo_card(i));
    // The cards are all built first and handed over in a single call.
    if (vq::store::Status s = vq::pim::save_contacts(*db.value(), cards); !s.ok())
        return failed("cannot write the demo contacts: " + s.message());
    std::filesystem::path pictures = std::filesystem::path(vq::fs::device_root()) / "My Documents" / "My Pictures";
    std::error_code ec;
    // With `ec` this reports failure instead of throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(pictures, ec);
    // Stops at the first failure; the contacts saved above stay. Seeds 3, 5 and 8 are used by no
    // contact, so these pictures differ from theirs.
    if (ec || !write_file(pictures / "Portrait.png", demo_png(3)) ||
        !write_file(pictures / "Holiday.jpg", demo_jpeg(5)) || !write_file(pictures / "Team.png", demo_png(8)))
        return failed("cannot write the demo pictures");
    return 0;
}

} // namespace vqdevice

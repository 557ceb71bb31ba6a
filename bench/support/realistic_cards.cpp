// Realistic cards: fields drawn from small tables by a generator seeded with the card's index,
// photos drawn by code and encoded with libjpeg.
#include "realistic_cards.h"

#include "pim/vcard.h"
#include "random_person.h"

#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <thread>

namespace vq::bench {

namespace {

using vq::pim::Field;

// The SplitMix64 step: one addition, then shifts and multiplications that spread each input bit
// over the whole result. Indexes that lie side by side, such as 7 and 8, thus give unrelated
// seeds.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A scene as a phone's camera takes it of a person: a lit background with a few shapes, a face
// and shoulders in front, light falling off toward the corners, and sensor grain over all.
std::vector<std::uint8_t> draw_photo(std::size_t index, int width, int height)
{
    // Only the low 32 bits of the mixed index seed the generator. Each between() below takes one
    // draw from it, so adding, dropping or reordering one changes the rest of the picture for the
    // same index.
    std::mt19937 random(static_cast<std::uint32_t>(mix(index)));
    auto between = [&](float a, float b) { return a + (b - a) * float(random() % 10000) / 10000.f; };
    const float top[3] = { between(90, 230), between(90, 230), between(110, 250) };
    const float bottom[3] = { between(30, 160), between(30, 150), between(20, 140) };
    struct Blob {
        float x, y, rx, ry, colour[3];
    };
    Blob blobs[5];
    for (Blob& b : blobs)
        b = { between(0, 1) * width,
              between(0, 0.7f) * height,
              between(0.05f, 0.3f) * width,
              between(0.05f, 0.3f) * height,
              { between(20, 250), between(20, 250), between(20, 250) } };
    const float tone = between(90, 240);
    const float skin[3] = { tone, tone * between(0.68f, 0.8f), tone * between(0.5f, 0.66f) };
    const float hair[3] = { between(10, 120), between(10, 90), between(5, 60) };
    const float shirt[3] = { between(20, 230), between(20, 230), between(20, 230) };
    const float cx = width * between(0.4f, 0.6f), cy = height * between(0.35f, 0.45f);
    const float face = std::min(width, height) * between(0.16f, 0.24f);
    const float stripes = between(0.05f, 0.4f);
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    // Grain has its own xorshift state, apart from the generator above. The low bit is forced on
    // because a xorshift state of zero stays zero, which would make the noise a flat -8.
    std::uint32_t grain = static_cast<std::uint32_t>(mix(index + 1)) | 1;
    for (int y = 0; y < height; ++y) {
        const float t = float(y) / float(height);
        for (int x = 0; x < width; ++x) {
            float c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = top[k] + (bottom[k] - top[k]) * t;
            for (const Blob& b : blobs) {
                // d is the squared distance from the centre in units of the ellipse's radii, so 1
                // is its edge. Inside, the blob covers 85 percent; from 1 to 1.2 the weight falls
                // in a straight line to nothing: 0.85 at d = 1, 0.425 at 1.1, 0 at 1.2.
                const float dx = (x - b.x) / b.rx, dy = (y - b.y) / b.ry, d = dx * dx + dy * dy;
                if (d < 1.2f) {
                    const float w = d < 1 ? 0.85f : 0.85f * (1.2f - d) * 5;
                    for (int k = 0; k < 3; ++k)
                        c[k] += (b.colour[k] - c[k]) * w;
                }
            }
            const float fx = (x - cx) / (face * 0.8f), fy = (y - cy) / face, fd = fx * fx + fy * fy;
            // The shoulders are an ellipse centred 2.4 face heights below the face and 1.5 high,
            // so their top is 0.9 below the face's centre. The chin reaches 1.0, and the face is
            // painted after the shirt so that it covers the overlap.
            const float sx = (x - cx) / (face * 2.2f), sy = (y - cy - face * 2.4f) / (face * 1.5f);
            if (sx * sx + sy * sy < 1) {
                const float fold = 0.85f + 0.15f * std::sin(float(x) * stripes);
                for (int k = 0; k < 3; ++k)
                    c[k] = shirt[k] * fold;
            }
            if (fd < 1) {
                const float shade = 1.05f - 0.3f * fx * fx - 0.15f * fy;
                // y grows downward, so a negative fy is the upper part of the face; the sine makes
                // the edge of the hair wavy.
                const bool hairline = fy < -0.55f + 0.1f * std::sin(fx * 7);
                for (int k = 0; k < 3; ++k)
                    c[k] = (hairline ? hair[k] : skin[k]) * shade;
                // Taking the absolute value of fx before comparing it with 0.35 mirrors one test
                // into two eyes, both slightly above the middle of the face.
                if (std::fabs(fy + 0.1f) < 0.08f && std::fabs(std::fabs(fx) - 0.35f) < 0.1f)
                    for (float& v : c)
                        v *= 0.3f; // the eyes
            }
            // vx and vy run from -0.5 to 0.5, so the light is 1 in the centre and 1 - 0.6 * 0.5 =
            // 0.7 in a corner.
            const float vx = float(x) / width - 0.5f, vy = t - 0.5f;
            const float light = 1.0f - 0.6f * (vx * vx + vy * vy);
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const float noise = float(int(grain & 15) - 8);
            std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
            // Shading and noise (-8 to 7) can push a channel below 0 or above 255, and converting
            // such a float to a byte is undefined, hence the clamp first.
            for (int k = 0; k < 3; ++k)
                p[k] = std::uint8_t(std::clamp(c[k] * light + noise, 0.f, 255.f));
        }
    }
    return rgb;
}

// Takes tightly packed RGB rows, width * 3 bytes each with no padding. The standard error manager
// ends the process on a fatal libjpeg error, so there is no failure result to check.
std::vector<std::uint8_t> encode_jpeg(const std::vector<std::uint8_t>& rgb, int width, int height)
{
    jpeg_compress_struct c {};
    jpeg_error_mgr errors {};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, which must be set before this call, and they
    // include a quality, so the chosen one has to follow.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE); // what phone cameras write
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg takes a non-const row but only reads it when compressing. jpeg_write_scanlines
        // advances next_scanline, which is what ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[std::size_t(c.next_scanline) * width * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // buffer and size are final only after jpeg_finish_compress, since libjpeg may move the buffer
    // to a larger block as the output grows.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    // With a null buffer passed to jpeg_mem_dest the library allocates the memory itself, and
    // destroying the compressor does not release it.
    std::free(buffer);
    return out;
}

// Takes exactly one draw whatever the table's length. An entry repeated in a table is picked that
// much more often.
template <std::size_t N>
const char16_t* pick(std::mt19937& random, const char16_t* const (&table)[N])
{
    return table[random() % N];
}

std::u16string digits(std::mt19937& random, int count)
{
    std::u16string s;
    for (int i = 0; i < count; ++i)
        s += char16_t(u'0' + random() % 10);
    return s;
}

// Makes the part of an e-mail address before the @: spaces and non-ASCII letters are dropped, not
// transliterated. "Søren" becomes "sren", "Élodie" becomes "lodie", and "Иван", with nothing left,
// becomes "someone".
std::u16string ascii_lower(std::u16string_view text)
{
    std::u16string s;
    for (char16_t c : text)
        if (c < 0x80 && c != u' ')
            s += char16_t(c >= u'A' && c <= u'Z' ? c + 32 : c);
    return s.empty() ? u"someone" : s;
}

// Cards 0, 10, 20 and so on carry a photo. realistic_card and card_photos both rely on this number
// to agree on which.
constexpr int k_photo_every = 10;
// The most cards fill_contacts and write_vcard_file make in one go, which bounds the memory held
// for cards and photos however large the count.
constexpr std::size_t k_batch = 5000;

// Cards [first, first + count), made on every core: the photos are most of the work.
std::vector<vq::pim::NewRecord> cards(std::size_t first, std::size_t count);

} // namespace

std::vector<std::uint8_t> camera_photo(std::size_t index)
{
    static const int sizes[][2] = { { 240, 320 }, { 320, 320 }, { 480, 360 }, { 640, 480 }, { 360, 480 } };
    // The index is altered before mixing so that the size does not come from the same value that
    // seeds the drawing.
    const auto& size = sizes[mix(index ^ 0x5A5A) % std::size(sizes)];
    return encode_jpeg(draw_photo(index, size[0], size[1]), size[0], size[1]);
}

// Everything is drawn from a generator seeded by the index alone, so a card does not depend on its
// batch or on the thread that makes it. Inserting a draw shifts all the later fields of the card.
vq::pim::NewRecord realistic_card(std::size_t index)
{
    static const char16_t* const companies[] = { u"Nordwind Logistik GmbH", u"Atelier Lumière",
                                                 u"Kovalenko & Sons",       u"Sakura Systems",
                                                 u"Bright Harbour Ltd",     u"Fjord Analytics",
                                                 u"Casa Verde S.L.",        u"",
                                                 u"Hospital São Lucas",     u"City Council" };
    static const char16_t* const titles[] = { u"Sales Manager", u"Engineer",         u"Nurse",     u"Consultant",
                                              u"Teacher",       u"Head of Accounts", u"Architect", u"" };
    static const char16_t* const streets[] = { u"Hauptstraße", u"Rue de la Paix",  u"Baker Street", u"Via Roma",
                                               u"Calle Mayor", u"Nevsky Prospekt", u"Elm Road",     u"Kungsgatan" };
    static const char16_t* const cities[] = { u"Hamburg",         u"Lyon",  u"London",  u"Bologna", u"Sevilla",
                                              u"Sankt-Peterburg", u"Leeds", u"Göteborg" };
    static const char16_t* const countries[] = { u"Germany", u"France", u"United Kingdom", u"Italy",
                                                 u"Spain",   u"Russia", u"United Kingdom", u"Sweden" };
    static const char16_t* const domains[] = { u"example.org", u"mail.example.com", u"example.net",
                                               u"post.example.de" };
    static const char16_t* const notes[] = {
        u"Met at the trade fair in spring; interested in the new range.",
        u"Call after 6 pm on weekdays.\nPrefers e-mail for anything long.",
        u"Neighbour, number 14. Has a spare key.",
        u"Birthday party every June — bring a cake!",
        u"Dentist's reception; ask for Dr. Lindqvist.",
        u"Old school friend. Kids: Mia and Jonas.",
    };
    // Three of the eight entries are empty, so about three cards in eight have no category.
    static const char16_t* const categories[] = { u"",          u"", u"Business", u"Family",
                                                  u"Favorites", u"", u"Personal", u"Business, Favorites" };
    std::mt19937 random(static_cast<std::uint32_t>(mix(index)));
    vq::pim::NewRecord record;
    vq::pim::Contact& c = record.contact;
    const std::u16string mobile = random_person(random, c);
    // Two to four numbers, the mobile number first where there is one.
    const Field kinds[] = { Field::mobile, Field::business, Field::home, Field::business2, Field::home2 };
    const int numbers = 2 + int(random() % 3);
    const int skip = int(random() % 4) == 0 ? 1 : 0; // one card in four has no mobile number
    // i + skip is at most 3 + 1 = 4, the last of the five kinds. A card that skips the first kind
    // drops the mobile number already drawn.
    for (int i = 0; i < numbers; ++i)
        c[kinds[i + skip]] = i + skip == 0 ? mobile : u"+49 40 " + digits(random, 3) + u" " + digits(random, 4);
    const std::u16string user = ascii_lower(c[Field::first_name]) + u"." + ascii_lower(c[Field::last_name]);
    c[Field::email1] = user + u"@" + pick(random, domains);
    if (random() % 2)
        c[Field::email2] = ascii_lower(c[Field::last_name]) + digits(random, 2) + u"@" + pick(random, domains);
    // One index serves streets, cities and countries, so the three tables must stay equally long
    // and in step: 2 gives Baker Street, London, United Kingdom.
    const std::size_t place = random() % std::size(cities);
    const bool at_work = random() % 3 == 0;
    const vq::pim::Address address = at_work ? vq::pim::Address::business : vq::pim::Address::home;
    c[vq::pim::address_field(address, 0)] = std::u16string(streets[place]) + u" " + digits(random, 2);
    c[vq::pim::address_field(address, 1)] = cities[place];
    c[vq::pim::address_field(address, 3)] = digits(random, 5);
    c[vq::pim::address_field(address, 4)] = countries[place];
    c[Field::company] = pick(random, companies);
    c[Field::job_title] = pick(random, titles);
    c[Field::body] = pick(random, notes);
    c[Field::categories] = pick(random, categories);
    // Days stop at 28 so that the date exists in every month; years run from 1950 to 2004.
    if (random() % 4 == 0)
        c.birthday = vq::pim::vcard::date_of(1950 + int(random() % 55), 1 + int(random() % 12), 1 + int(random() % 28));
    vq::pim::normalise(c);
    // camera_photo has generators of its own, so a photo takes no draws from the card's.
    if (index % k_photo_every == 0)
        record.picture = camera_photo(index);
    return record;
}

namespace {

// made[i] = make(i) for i in [0, count), on every core.
template <typename T, typename Make>
std::vector<T> made_on_every_core(std::size_t count, const Make& make)
{
    // Sized before the threads start, so each one writes only to its own elements and no lock is
    // needed. T must be default constructible.
    std::vector<T> made(count);
    // hardware_concurrency may return 0 when the count is unknown; the outer max still gives one
    // worker.
    const unsigned workers = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    // Worker w makes items w, w + workers, w + 2 * workers and so on. w is captured by value
    // because the loop changes it; the rest is captured by reference and stays alive until the
    // joins below.
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (std::size_t i = w; i < count; i += workers)
                made[i] = make(i);
        });
    for (std::thread& t : threads)
        t.join();
    return made;
}

std::vector<vq::pim::NewRecord> cards(std::size_t first, std::size_t count)
{
    return made_on_every_core<vq::pim::NewRecord>(count, [&](std::size_t i) { return realistic_card(first + i); });
}

} // namespace

std::vector<std::vector<std::uint8_t>> card_photos(std::size_t count)
{
    // Rounds up, because card 0 already has a photo: 25 cards give (25 + 9) / 10 = 3 photos, those
    // of cards 0, 10 and 20.
    return made_on_every_core<std::vector<std::uint8_t>>((count + k_photo_every - 1) / k_photo_every,
                                                         [](std::size_t i) { return camera_photo(i * k_photo_every); });
}

// Saves batch by batch and stops at the first failure, without taking back the batches saved
// before it. A count of 0 still opens the store.
bool fill_contacts(std::size_t count)
{
    auto db = vq::pim::open_pim();
    if (!db.ok())
        return false;
    std::vector<vq::pim::NewRecord> records;
    for (std::size_t first = 0; first < count; first += k_batch) {
        // The last batch may be short: 12000 cards go in as 5000, 5000 and 2000.
        records = cards(first, std::min(k_batch, count - first));
        if (!vq::pim::save_contacts(*db.value(), records).ok())
            return false;
    }
    return true;
}

// Cards appear in index order although several threads make them. The whole range is held in
// memory, so a caller with a large count splits it, as write_vcard_file does.
std::string vcard_text(std::size_t first, std::size_t count)
{
    std::string text;
    for (const vq::pim::NewRecord& card : cards(first, count))
        text += vq::pim::vcard::write(card, 3);
    return text;
}

bool write_vcard_file(const std::string& path, std::size_t count)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = true;
    for (std::size_t first = 0; ok && first < count; first += k_batch) {
        const std::string text = vcard_text(first, std::min(k_batch, count - first));
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }
    // fclose comes first so that the file is closed even after a short write. It also flushes what
    // is still buffered, so its failure counts as a failed write. A partial file is left in place.
    return std::fclose(file) == 0 && ok;
}

} // namespace vq::bench

// The handle table: slots with a type tag and a generation, reused through a free list.
#include "gdi/objects.h"

namespace vq::gdi {
namespace {

// A slot is live while object is set, and a handle must match its generation and type as well as
// its index. Removal empties the slot but moves its generation on, so an old handle stays invalid
// after the slot is reused.
struct Slot {
    std::uint32_t generation = 1;
    ObjectType type = ObjectType::none;
    std::shared_ptr<Object> object;
};

struct Table {
    std::vector<Slot> slots { 1 }; // slot 0 is never used, so no handle is 0
    std::vector<std::uint32_t> free;
};

Table& table()
{
    static Table t;
    return t;
}

// Handle bits: generation (32) | index (28) | type (4).
std::uintptr_t encode(std::uint32_t index, std::uint32_t generation, ObjectType type)
{
    // Index 1, generation 1 and a type of value 2 give 0x100000012. The type must fit four bits,
    // or it would run into the index.
    return (static_cast<std::uintptr_t>(generation) << 32) | (static_cast<std::uintptr_t>(index) << 4) |
           static_cast<std::uintptr_t>(type);
}

// The pointer holds only until the next insertion, which may grow the vector and move the slots.
Slot* slot_of(HGDIOBJ handle)
{
    auto v = reinterpret_cast<std::uintptr_t>(handle);
    auto index = static_cast<std::uint32_t>((v >> 4) & 0x0FFFFFFF);
    auto generation = static_cast<std::uint32_t>(v >> 32);
    auto type = static_cast<ObjectType>(v & 0xF);
    Table& t = table();
    if (index == 0 || index >= t.slots.size())
        return nullptr;
    Slot& s = t.slots[index];
    if (!s.object || s.generation != generation || s.type != type)
        return nullptr;
    return &s;
}

} // namespace

HGDIOBJ insert_object(ObjectType type, std::shared_ptr<Object> object)
{
    if (!object)
        return nullptr;
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        // Caps the index at 0x0FFFFFFE, so that it fits the 28 bits a handle has for it.
        if (t.slots.size() >= 0x0FFFFFFF)
            return nullptr;
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.type = type;
    s.object = std::move(object);
    return reinterpret_cast<HGDIOBJ>(encode(index, s.generation, type));
}

// Lends a pointer without a reference: removing the handle may destroy the object, where
// share_object would keep it alive.
Object* find_object(HGDIOBJ handle, ObjectType type)
{
    Slot* s = slot_of(handle);
    return s && s->type == type ? s->object.get() : nullptr;
}

std::shared_ptr<Object> share_object(HGDIOBJ handle, ObjectType type)
{
    Slot* s = slot_of(handle);
    return s && s->type == type ? s->object : nullptr;
}

ObjectType object_type(HGDIOBJ handle)
{
    Slot* s = slot_of(handle);
    return s ? s->type : ObjectType::none;
}

bool remove_object(HGDIOBJ handle)
{
    Slot* s = slot_of(handle);
    if (!s)
        return false;
    s->object.reset();
    s->type = ObjectType::none;
    ++s->generation;
    // The counter wraps from 0xFFFFFFFF to 0 and goes on from 1, so no handle carries generation
    // 0.
    if (s->generation == 0)
        s->generation = 1;
    Table& t = table();
    t.free.push_back(static_cast<std::uint32_t>(s - t.slots.data()));
    return true;
}

} // namespace vq::gdi

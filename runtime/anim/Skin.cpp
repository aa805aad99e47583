/*
 * Keeps attachments in a flat list searched from the front, with at most one entry per pair of
 * slot and name. The skin owns its attachments and hands out raw pointers to them.
 */
#include "runtime/anim/Skin.h"

#include "runtime/anim/Attachment.h"

namespace quarn::rt {

Skin::Skin(std::string name) : name_(std::move(name)) {}
Skin::~Skin() = default;
Skin::Skin(Skin&&) noexcept = default;
Skin& Skin::operator=(Skin&&) noexcept = default;

Skin::Skin(const Skin& other) : name_(other.name_) {
    entries_.reserve(other.entries_.size());
    for (const Entry& e : other.entries_) entries_.push_back({e.slot, e.name, e.attachment ? e.attachment->copy() : nullptr});
}

// Copies into a temporary first, so a copy that throws leaves this skin unchanged.
Skin& Skin::operator=(const Skin& other) {
    if (this != &other) *this = Skin(other);
    return *this;
}

void Skin::setAttachment(int slotIndex, std::string_view name, std::unique_ptr<Attachment> attachment) {
    for (Entry& e : entries_) {
        if (e.slot == slotIndex && e.name == name) {
            // Destroys the attachment held before, so no slot may still be showing it.
            e.attachment = std::move(attachment);
            return;
        }
    }
    entries_.push_back({slotIndex, std::string(name), std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, std::string_view name) const noexcept {
    for (const Entry& e : entries_) {
        if (e.slot == slotIndex && e.name == name) return e.attachment.get();
    }
    return nullptr;
}

// Compares addresses, not contents: an attachment copied from this skin is not found.
const std::string* Skin::nameOf(int slotIndex, const Attachment* attachment) const noexcept {
    for (const Entry& e : entries_) {
        if (e.slot == slotIndex && e.attachment.get() == attachment) return &e.name;
    }
    return nullptr;
}

}  // namespace quarn::rt

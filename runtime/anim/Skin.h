#pragma once
// A named set of attachments, each kept for one slot under a name: a costume for a skeleton. Copying a skin
// copies its attachments.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::rt {

class Attachment;

class Skin {
public:
    explicit Skin(std::string name);
    ~Skin();
    Skin(const Skin& other);
    Skin& operator=(const Skin& other);
    Skin(Skin&&) noexcept;
    Skin& operator=(Skin&&) noexcept;

    const std::string& name() const noexcept { return name_; }

    // Keeps `attachment` for slot `slotIndex` under `name`, replacing one kept there under the same name.
    void setAttachment(int slotIndex, std::string_view name, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, std::string_view name) const noexcept;
    // The name under which `attachment` is kept for the slot, or null when it is not this skin's.
    const std::string* nameOf(int slotIndex, const Attachment* attachment) const noexcept;
    std::size_t attachmentCount() const noexcept { return entries_.size(); }

private:
    struct Entry {
        int slot;
        std::string name;
        std::unique_ptr<Attachment> attachment;
    };
    std::string name_;
    std::vector<Entry> entries_;
};

}  // namespace quarn::rt

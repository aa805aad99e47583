#pragma once
#include <optional>
#include <string>

namespace quarn::rt {
class ClassInfo;
class Object;
}  // namespace quarn::rt

namespace quarn {

// Stands in for editor-only asset loading, which a built game never has: scripts ask IsEditor() first.
class EditorResourceManager {
public:
    EditorResourceManager() = delete;

    static bool isEditor() { return false; }
    // Always no object: there is no editor asset database outside the editor. `systemTypeInstance` is the
    // class of the wanted asset (a class table), or nil.
    static rt::Object* loadAssetAtPath(const std::string& assetPath,
                                       std::optional<const rt::ClassInfo*> systemTypeInstance) {
        return nullptr;
    }
};

}  // namespace quarn

#pragma once
// The scene tree as text, for seeing why a screen looks as it does: every object of every loaded scene with its
// active flags, the rect of its UiRect in screen pixels (origin bottom-left, as the canvas's camera sees it) and
// its components (disabled ones marked).
#include <ostream>

namespace quarn::rt {
class Engine;
class SceneObject;
}  // namespace quarn::rt

namespace quarn::player {

class SceneTreeDump {
public:
    static void write(std::ostream& out, const rt::Engine& engine);

private:
    static void writeObject(std::ostream& out, const rt::SceneObject& object, int depth);
};

}  // namespace quarn::player

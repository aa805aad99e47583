/*
 * Forwards a component's lifecycle hooks as numbered events to one global Lua function. Hooks go
 * through sendEvent once the component is bound; before that, creation and first frame only leave
 * flags, which bindClass reads to replay them. The components share one function reference and one
 * prepared call, and forgetDispatcher drops both before the Lua state closes.
 */
#include "layer/engine/QuarnBehaviour.h"

#include "layer/engine/DispatcherCall.h"
#include "layer/engine/QuarnEngine.h"
#include "runtime/script/LuaState.h"

namespace quarn {

rt::LuaFunction QuarnBehaviour::dispatcher_;

namespace {
// The prepared call of the dispatcher that every event goes through (constant-initialised: no guard per event).
DispatcherCall g_dispatcherCall;
DispatcherCall& dispatcherCall() { return g_dispatcherCall; }
}  // namespace

QuarnBehaviour::QuarnBehaviour() = default;

// Copies only the base part, so the id, flags and class name start from their defaults and the
// copy's own hooks set them anew.
QuarnBehaviour::QuarnBehaviour(const QuarnBehaviour& other) : rt::Component(other) {}

QuarnBehaviour::~QuarnBehaviour() = default;

void QuarnBehaviour::forgetDispatcher() {
    dispatcherCall().reset();
    dispatcher_.release();
}

void QuarnBehaviour::bindClass(const std::string& className, std::int32_t id) {
    // The optional itself is the bound flag, so even an empty class name counts as bound.
    if (className_) return;
    className_ = className;
    luaId_ = id;
    if (objectAlreadyAwake_) {
        if (!awakeEventSent_) {
            // Set before the send, so a dispatcher that throws or re-enters cannot cause a second
            // awake event.
            awakeEventSent_ = true;
            sendEvent(Awake);
        }
        sendEvent(Enable);
    }
    // A component bound after its creation and first frame gets the codes 1, 6, 2, 3 in that
    // order: awake, enable, start and one update.
    if (objectAlreadyStarted_) {
        if (!startEventSent_) {
            startEventSent_ = true;
            sendEvent(Start);
        }
        sendEvent(Update);
    }
}

void QuarnBehaviour::sendEvent(int code) {
    rt::LuaState* state = QuarnEngine::luaState();
    if (state == nullptr || state->closed()) return;
    DispatcherCall& call = dispatcherCall();
    // While the prepared call is ready the global is not read again, so a script that reassigns it
    // goes unnoticed until forgetDispatcher runs or the state changes.
    if (!call.readyFor(*state)) {
        // Looked up once and shared by all components; looked up again only while it is missing or released (a
        // reference into a state that has been closed reads as released).
        if (!dispatcher_.valid() || dispatcher_.core() != state->core()) {
            dispatcher_ = state->getFunction(kDispatcherName, true);
            // Without a dispatcher the event is dropped, not queued; the next event looks again.
            if (!dispatcher_.valid()) return;
        }
        call.prepare(*state, dispatcher_);
    }
    call.call(*state, code, luaId_);
}

void QuarnBehaviour::onCreate() {
    objectAlreadyAwake_ = true;
    if (className_ && !awakeEventSent_) {
        awakeEventSent_ = true;
        sendEvent(Awake);
    }
}

void QuarnBehaviour::onFirstFrame() {
    objectAlreadyStarted_ = true;
    if (className_ && !startEventSent_) {
        startEventSent_ = true;
        sendEvent(Start);
    }
}

void QuarnBehaviour::onUpdate() {
    if (className_) sendEvent(Update);
}

void QuarnBehaviour::onLateUpdate() {
    if (className_) sendEvent(LateUpdate);
}

void QuarnBehaviour::onFixedUpdate() {
    if (className_) sendEvent(FixedUpdate);
}

void QuarnBehaviour::onEnable() {
    if (className_) sendEvent(Enable);
}

void QuarnBehaviour::onDisable() {
    if (className_) sendEvent(Disable);
}

void QuarnBehaviour::onDestroy() {
    if (className_) sendEvent(Destroy);
}

}  // namespace quarn

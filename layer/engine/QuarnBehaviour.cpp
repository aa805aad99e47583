#include "layer/engine/QuarnBehaviour.h"

#include "layer/engine/DispatcherCall.h"
#include "layer/engine/QuarnEngine.h"
#include "runtime/script/LuaState.h"

namespace quarn {

rt::LuaFunction QuarnBehaviour::event_func;

namespace {
// The prepared call of event_func that every event goes through (constant-initialised: no guard per event).
DispatcherCall g_dispatcherCall;
DispatcherCall& dispatcherCall() { return g_dispatcherCall; }
}  // namespace

QuarnBehaviour::QuarnBehaviour() = default;

QuarnBehaviour::QuarnBehaviour(const QuarnBehaviour& other) : rt::Component(other) {}

QuarnBehaviour::~QuarnBehaviour() = default;

void QuarnBehaviour::ForgetDispatcher() {
    dispatcherCall().reset();
    event_func.release();
}

void QuarnBehaviour::BindClass(const std::string& class_name, std::int32_t id) {
    if (m_class_name) return;
    m_class_name = class_name;
    m_lua_id = id;
    if (m_object_already_awake) {
        if (!m_event_already_awake) {
            m_event_already_awake = true;
            SendEvent(Awake);
        }
        SendEvent(Enable);
    }
    if (m_object_already_start) {
        if (!m_event_already_start) {
            m_event_already_start = true;
            SendEvent(Start);
        }
        SendEvent(Update);
    }
}

void QuarnBehaviour::SendEvent(int code) {
    rt::LuaState* state = QuarnEngine::GetLuaState();
    if (state == nullptr || state->closed()) return;
    DispatcherCall& call = dispatcherCall();
    if (!call.readyFor(*state)) {
        // Looked up once and shared by all components; looked up again only while it is missing or released (a
        // reference into a state that has been closed reads as released).
        if (!event_func.valid() || event_func.core() != state->core()) {
            event_func = state->getFunction(kDispatcherName, true);
            if (!event_func.valid()) return;
        }
        call.prepare(*state, event_func);
    }
    call.call(*state, code, m_lua_id);
}

void QuarnBehaviour::onCreate() {
    m_object_already_awake = true;
    if (m_class_name && !m_event_already_awake) {
        m_event_already_awake = true;
        SendEvent(Awake);
    }
}

void QuarnBehaviour::onFirstFrame() {
    m_object_already_start = true;
    if (m_class_name && !m_event_already_start) {
        m_event_already_start = true;
        SendEvent(Start);
    }
}

void QuarnBehaviour::onUpdate() {
    if (m_class_name) SendEvent(Update);
}

void QuarnBehaviour::onLateUpdate() {
    if (m_class_name) SendEvent(LateUpdate);
}

void QuarnBehaviour::onFixedUpdate() {
    if (m_class_name) SendEvent(FixedUpdate);
}

void QuarnBehaviour::onEnable() {
    if (m_class_name) SendEvent(Enable);
}

void QuarnBehaviour::onDisable() {
    if (m_class_name) SendEvent(Disable);
}

void QuarnBehaviour::onDestroy() {
    if (m_class_name) SendEvent(Destroy);
}

}  // namespace quarn

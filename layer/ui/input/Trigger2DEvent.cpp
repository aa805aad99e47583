#include "layer/ui/input/Trigger2DEvent.h"

#include "runtime/physics2d/Collider2D.h"

namespace quarn {

void Trigger2DEvent::TriggerEnter2D(rt::Collider2D* other) { m_onTriggerEnter2D.invoke(other); }

void Trigger2DEvent::TriggerStay2D(rt::Collider2D* other) { m_onTriggerStay2D.invoke(other); }

void Trigger2DEvent::TriggerExit2D(rt::Collider2D* other) { m_onTriggerExit2D.invoke(other); }

}  // namespace quarn

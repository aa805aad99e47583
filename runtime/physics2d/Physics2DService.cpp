#include "runtime/physics2d/Physics2DService.h"

#include <algorithm>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Log.h"
#include "runtime/core/Ref.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt {

Physics2DService::PairKey Physics2DService::keyOf(ObjectId x, ObjectId y) noexcept {
    std::uint64_t a = x.packed(), b = y.packed();
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

void Physics2DService::add(Collider2D& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) {
        colliders_.push_back(&collider);
    }
}

void Physics2DService::remove(Collider2D& collider) {
    auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
    if (it == colliders_.end()) return;
    colliders_.erase(it);
    // Its contacts end now, while both sides still exist. A local list: exit handlers may disable more colliders.
    std::vector<PairKey> ended;
    for (const auto& [key, contact] : contacts_) {
        if (contact.a == collider.id() || contact.b == collider.id()) ended.push_back(key);
    }
    for (const PairKey& key : ended) {
        auto found = contacts_.find(key);
        if (found == contacts_.end()) continue;
        Contact c = found->second;
        contacts_.erase(found);
        // The side that stays hears first, then the collider that goes.
        ObjectId otherId = c.a == collider.id() ? c.b : c.a;
        auto* other = objectCast<Collider2D>(ObjectTable::resolve(otherId));
        if (!other) continue;
        deliver(Phase::Exit, *other, collider);
        if (collider.alive() && other->alive()) deliver(Phase::Exit, collider, *other);
    }
}

bool Physics2DService::touching(const Collider2D& a, const Collider2D& b) const {
    return contacts_.count(keyOf(a.id(), b.id())) != 0;
}

void Physics2DService::deliver(Phase kind, Collider2D& receiver, Collider2D& other) {
    SceneObject* owner = receiver.sceneObject();
    if (!owner) return;
    Ref<Collider2D> otherRef(&other);
    // Handlers may destroy things: look every component up again by index and check it still lives.
    for (int i = 0; i < owner->componentCount(); ++i) {
        Component* c = owner->componentAt(i);
        if (!c || !c->isActiveAndEnabled()) continue;
        Collider2D* o = otherRef.get();
        if (!o) return;
        try {
            switch (kind) {
                case Phase::Enter:
                    if (auto* h = dynamic_cast<TriggerEnter2DHandler*>(c)) h->onTriggerEnter2D(*o);
                    break;
                case Phase::Stay:
                    if (auto* h = dynamic_cast<TriggerStay2DHandler*>(c)) h->onTriggerStay2D(*o);
                    break;
                default:
                    if (auto* h = dynamic_cast<TriggerExit2DHandler*>(c)) h->onTriggerExit2D(*o);
                    break;
            }
        } catch (const std::exception& e) {
            Log::exception(std::string(c->type().name) + " trigger: " + e.what(), traceOf(e));
        }
    }
}

void Physics2DService::runPhase(FramePhase) {
    ++step_;
    scratch_.clear();
    for (Collider2D* c : colliders_) scratch_.push_back(Entry{c, c->worldShape()});
    std::sort(scratch_.begin(), scratch_.end(),
              [](const Entry& a, const Entry& b) { return a.shape.bounds.xMin() < b.shape.bounds.xMin(); });

    // Sweep over x; overlapping pairs become or stay contacts. Events go out after the sweep so that handlers
    // which move or destroy colliders cannot disturb it.
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Entry& a = scratch_[i];
        for (std::size_t j = i + 1; j < scratch_.size(); ++j) {
            const Entry& b = scratch_[j];
            if (b.shape.bounds.xMin() > a.shape.bounds.xMax()) break;
            if (!a.collider->isTrigger() && !b.collider->isTrigger()) continue;
            if (a.collider->sceneObject() == b.collider->sceneObject()) continue;
            if (b.shape.bounds.yMin() > a.shape.bounds.yMax() || a.shape.bounds.yMin() > b.shape.bounds.yMax()) {
                continue;
            }
            if (!Collider2D::overlaps(a.shape, b.shape)) continue;
            PairKey key = keyOf(a.collider->id(), b.collider->id());
            auto [it, inserted] = contacts_.try_emplace(key, Contact{a.collider->id(), b.collider->id(), 0});
            // A fresh contact is marked with step 0 until delivery; then with this step.
            it->second.step = inserted ? 0 : step_;
        }
    }

    // Decide every event first, then deliver from the list: handlers may add, remove or destroy colliders.
    events_.clear();
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        Contact& c = it->second;
        if (c.step == 0) {
            c.step = step_;
            events_.push_back(Event{it->first, c.a, c.b, Phase::Enter});
            ++it;
        } else if (c.step == step_) {
            events_.push_back(Event{it->first, c.a, c.b, Phase::Stay});
            ++it;
        } else {
            events_.push_back(Event{it->first, c.a, c.b, Phase::Exit});
            it = contacts_.erase(it);
        }
    }
    for (const Event& e : events_) {
        // An enter or stay whose contact a handler already ended (disabling a collider) is not sent.
        if (e.kind != Phase::Exit && contacts_.count(e.key) == 0) continue;
        auto* a = objectCast<Collider2D>(ObjectTable::resolve(e.a));
        auto* b = objectCast<Collider2D>(ObjectTable::resolve(e.b));
        if (!a || !b) continue;
        deliver(e.kind, *a, *b);
        a = objectCast<Collider2D>(ObjectTable::resolve(e.a));
        b = objectCast<Collider2D>(ObjectTable::resolve(e.b));
        if (a && b && (e.kind == Phase::Exit || contacts_.count(e.key))) deliver(e.kind, *b, *a);
    }
}

}  // namespace quarn::rt

#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/core/EngineService.h"
#include "runtime/core/ObjectId.h"
#include "runtime/physics2d/Collider2D.h"

namespace quarn::rt {

// The least 2D physics that gives trigger contacts: every physics step it tests the enabled colliders for
// overlap (a sweep over x, then exact shape tests) and tells both objects' components about contacts that
// began (enter), go on (stay, once per step) and ended (exit). A collider that is disabled or destroyed ends its
// contacts with an exit at once. A pair reports only when at least one of the two is a trigger.
class Physics2DService final : public EngineService {
public:
    explicit Physics2DService(Engine&) {}
    std::uint32_t phases() const override { return std::uint32_t(FramePhase::PhysicsStep); }
    void runPhase(FramePhase phase) override;

    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    std::size_t contactCount() const noexcept { return contacts_.size(); }
    bool touching(const Collider2D& a, const Collider2D& b) const;

private:
    struct PairKey {
        std::uint64_t a, b;  // packed ObjectIds, a < b
        bool operator==(const PairKey& o) const noexcept { return a == o.a && b == o.b; }
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const noexcept {
            return std::hash<std::uint64_t>{}(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
        }
    };
    struct Contact {
        ObjectId a, b;
        std::uint64_t step = 0;  // the last step in which the pair overlapped
    };
    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    struct Event {
        PairKey key;
        ObjectId a, b;
        Phase kind;
    };
    struct Entry {
        Collider2D* collider;
        Collider2D::Shape shape;
    };
    static PairKey keyOf(ObjectId x, ObjectId y) noexcept;
    void deliver(Phase kind, Collider2D& receiver, Collider2D& other);

    std::vector<Collider2D*> colliders_;
    std::vector<Entry> scratch_;
    std::vector<Event> events_;
    std::unordered_map<PairKey, Contact, PairHash> contacts_;
    std::uint64_t step_ = 0;
};

}  // namespace quarn::rt

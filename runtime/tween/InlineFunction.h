#pragma once
// A move-only callable wrapper that keeps small callables (up to 48 bytes of captures) inside itself, so storing a
// tween callback normally allocates nothing. Larger callables still work; they go to a pooled block.
#include <cstddef>
#include <new>

#include "runtime/core/SmallBlockPool.h"
#include <type_traits>
#include <utility>

namespace quarn::rt {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT: implicit on purpose, like std::function
        // An empty function pointer or an empty std::function makes an empty wrapper, so callers can test it.
        if constexpr (requires(const D& d) { static_cast<bool>(d); }) {
            if (!static_cast<bool>(f)) return;
        }
        if constexpr (fitsInline<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            invoke_ = &invokeInline<D>;
            manage_ = &manageInline<D>;
        } else {
            D* heap = makeOutOfLine<D>(std::forward<F>(f));
            ::new (static_cast<void*>(buffer_)) D*(heap);
            invoke_ = &invokeHeap<D>;
            manage_ = &manageHeap<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { moveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            moveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return invoke_ != nullptr; }

    R operator()(Args... args) { return invoke_(buffer_, std::forward<Args>(args)...); }

    void reset() noexcept {
        if (manage_) manage_(Op::Destroy, buffer_, nullptr);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

    // True when a callable of type F would be kept inside, without a heap allocation.
    template <class F>
    static constexpr bool fitsInline() {
        return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<F>;
    }

private:
    enum class Op { Move, Destroy };

    template <class D>
    static R invokeInline(void* b, Args&&... args) {
        return (*std::launder(static_cast<D*>(b)))(std::forward<Args>(args)...);
    }
    template <class D>
    static R invokeHeap(void* b, Args&&... args) {
        return (**std::launder(static_cast<D**>(b)))(std::forward<Args>(args)...);
    }
    template <class D>
    static void manageInline(Op op, void* self, void* from) {
        if (op == Op::Move) {
            D* src = std::launder(static_cast<D*>(from));
            ::new (self) D(std::move(*src));
            src->~D();
        } else {
            std::launder(static_cast<D*>(self))->~D();
        }
    }
    // A callable too large for the buffer lives in a pooled block, so that callbacks made per event (a tween's
    // completion per play) stop reaching the heap once the game has warmed up.
    template <class D, class F>
    static D* makeOutOfLine(F&& f) {
        if constexpr (alignof(D) <= alignof(std::max_align_t)) {
            void* block = detail::allocateSmallBlock(sizeof(D));
            try {
                return ::new (block) D(std::forward<F>(f));
            } catch (...) {
                detail::freeSmallBlock(block, sizeof(D));
                throw;
            }
        } else {
            void* block = ::operator new(sizeof(D), std::align_val_t(alignof(D)));
            try {
                return ::new (block) D(std::forward<F>(f));
            } catch (...) {
                ::operator delete(block, std::align_val_t(alignof(D)));
                throw;
            }
        }
    }

    template <class D>
    static void manageHeap(Op op, void* self, void* from) {
        if (op == Op::Move) {
            ::new (self) D*(*std::launder(static_cast<D**>(from)));
        } else {
            D* heap = *std::launder(static_cast<D**>(self));
            heap->~D();
            if constexpr (alignof(D) <= alignof(std::max_align_t)) {
                detail::freeSmallBlock(heap, sizeof(D));
            } else {
                ::operator delete(heap, std::align_val_t(alignof(D)));
            }
        }
    }

    void moveFrom(InlineFunction& other) noexcept {
        if (!other.manage_) return;
        other.manage_(Op::Move, buffer_, other.buffer_);
        invoke_ = other.invoke_;
        manage_ = other.manage_;
        other.invoke_ = nullptr;
        other.manage_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer_[Capacity];
    R (*invoke_)(void*, Args&&...) = nullptr;
    void (*manage_)(Op, void*, void*) = nullptr;
};

}  // namespace quarn::rt

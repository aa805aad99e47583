#pragma once
// A fresh engine with its input service, stepped at 60 frames per second unless a test says otherwise.
#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/input/InputService.h"

namespace quarn::rt::test {

class InputTest : public ::testing::Test {
protected:
    Engine engine;
    InputService& input = engine.service<InputService>();

    void frame(double realSeconds = 1.0 / 60.0) { engine.tick(realSeconds); }
};

}  // namespace quarn::rt::test

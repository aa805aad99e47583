#pragma once
// Everything of the math module in one include.

#include "runtime/math/Color.h"
#include "runtime/math/MathUtil.h"
#include "runtime/math/Matrix3x4.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/math/Vector4.h"

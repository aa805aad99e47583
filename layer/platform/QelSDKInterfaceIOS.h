#pragma once

namespace quarn {

// The account SDK bridge on iOS: there is none in this build, only the class.
class QelSDKInterfaceIOS {
public:
    QelSDKInterfaceIOS() = default;
};

}  // namespace quarn

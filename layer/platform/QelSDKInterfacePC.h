#pragma once

namespace quarn {

// The account SDK bridge on desktops: there is none in this build, only the class.
class QelSDKInterfacePC {
public:
    QelSDKInterfacePC() = default;
};

}  // namespace quarn

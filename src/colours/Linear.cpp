#include "colours/Linear.h"

#include <algorithm>
#include <cmath>

namespace Linear {

double fromByte(int byte)
{
    const double c = std::clamp(byte, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int toByte(double linear)
{
    const double c = std::clamp(linear, 0.0, 1.0);
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return int(std::lround(encoded * 255.0));
}

} // namespace Linear

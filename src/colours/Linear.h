#pragma once

/// sRGB's transfer function, between a channel's byte and its linear light.
namespace Linear {

/// A channel 0..255 as linear light, 0 to 1.
double fromByte(int byte);

/// Linear light as the nearest channel byte, clamped to 0..255.
int toByte(double linear);

} // namespace Linear

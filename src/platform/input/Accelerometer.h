// The device's accelerometer through SDL's sensor API, in units of standard gravity (a device
// lying flat reads about (0, 0, -1) or (0, 0, 1) by platform). Desktops usually have none: then
// isSupported() is false and the readings are 0. Input copies the readings once per logic step.
#pragma once

namespace platform::input {

class Accelerometer {
public:
    // Opens the first accelerometer on the first call (SDL's event subsystem must be up).
    static bool isSupported();
    // The latest readings; false and zeros when there is no accelerometer.
    static bool read(double& x, double& y, double& z);
    // Closes the sensor; the next call opens it again.
    static void close();
};

}  // namespace platform::input

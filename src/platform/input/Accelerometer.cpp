/*
 * Opens the sensor lazily and keeps it in one static record that isSupported(), read() and close()
 * share. Both queries go through open(), which also notices when SDL has been shut down in the
 * meantime and starts afresh.
 */
#include "platform/input/Accelerometer.h"

#include <SDL.h>

namespace platform::input {

#if SDL_VERSION_ATLEAST(2, 0, 9)

namespace {

struct Sensor {
    bool tried = false;
    bool ownsSubsystem = false;
    SDL_Sensor* sensor = nullptr;
};

Sensor& sensor() {
    static Sensor s;
    return s;
}

SDL_Sensor* open() {
    Sensor& s = sensor();
    // SDL shut down since (an application ended): it freed the sensor with everything else.
    if (s.tried && SDL_WasInit(SDL_INIT_SENSOR) == 0) s = Sensor{};
    if (s.tried) return s.sensor;
    // Without a running event loop SDL never updates a sensor: stay without one.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return nullptr;
    // Set only after the event check, so a call made too early does not settle the answer. While
    // the sensor subsystem stays up, a search that found nothing is not repeated until close().
    s.tried = true;
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return nullptr;
        // close() quits the subsystem only if it was started here, leaving another user's start
        // alone.
        s.ownsSubsystem = true;
    }
    const int count = SDL_NumSensors();
    for (int i = 0; i < count; ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        s.sensor = SDL_SensorOpen(i);
        if (s.sensor) break;
    }
    return s.sensor;
}

}  // namespace

bool Accelerometer::isSupported() { return open() != nullptr; }

bool Accelerometer::read(double& x, double& y, double& z) {
    x = y = z = 0;
    SDL_Sensor* s = open();
    if (!s) return false;
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(s, data, 3) != 0) return false;
    // SDL reports metres per second squared, so 9.80665 becomes 1.
    x = data[0] / SDL_STANDARD_GRAVITY;
    y = data[1] / SDL_STANDARD_GRAVITY;
    z = data[2] / SDL_STANDARD_GRAVITY;
    return true;
}

void Accelerometer::close() {
    Sensor& s = sensor();
    // The handle died with the subsystem, so it is only forgotten, not closed.
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0) {
        s = Sensor{};
        return;
    }
    if (s.sensor) SDL_SensorClose(s.sensor);
    if (s.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    s = Sensor{};
}

#else

bool Accelerometer::isSupported() { return false; }

bool Accelerometer::read(double& x, double& y, double& z) {
    x = y = z = 0;
    return false;
}

void Accelerometer::close() {}

#endif

}  // namespace platform::input

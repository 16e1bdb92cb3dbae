#pragma once

#include <string>
#include <vector>

namespace roamer {

// A sound as the mixer plays it: one channel of float samples at its own rate
// (the mixer resamples). Clips never change once made, so the audio thread can
// read them without a lock.
struct AudioClip {
    std::string name;
    std::vector<float> samples;
    int sampleRate = 48000;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

} // namespace roamer

// The echo written straight from its behaviour, one frame at a time with a wrap test on
// every position: the oracle the segmented engine is measured against. Lines of
// `length` samples, 65536 as the module's.
#pragma once

#include <cstdint>
#include <vector>

class ReferenceEcho {
   public:
    explicit ReferenceEcho(int32_t length = 65536)
        : length(length), linkedLength(2 * length), memory(2 * static_cast<size_t>(length), 0.0f) {}

    // Each read position is placed delay samples behind its write position. For example, with
    // length 65536, v 0.5 and write1 100, read1 becomes 100 − 32768 + 65536 = 32868. A delay of 0
    // or 1 both leave read equal to write.
    void setParam(int32_t index, float value) {
        switch (index) {
            case 0: {
                float v = clampDelay(value);
                int32_t samples = static_cast<int32_t>(static_cast<float>(length) * v);
                read1 = write1 - samples;
                if (read1 < 0) read1 += length;
                linkedRead =
                    linkedWrite - static_cast<int32_t>(static_cast<float>(linkedLength) * v);
                if (linkedRead < 0) linkedRead += linkedLength;
                break;
            }
            // These parameters are stored raw, without clamping.
            case 1: feedback1 = value; break;
            case 2: link = value; break;
            case 3: {
                int32_t samples =
                    static_cast<int32_t>(static_cast<float>(length) * clampDelay(value));
                read2 = write2 - samples;
                if (read2 < 0) read2 += length;
                break;
            }
            case 4: feedback2 = value; break;
            case 5:
                balance2 = value;
                balanceRest = 1.0f - value;
                break;
            case 6: volumeLeft = value; break;
            case 7: volumeRight = value; break;
        }
    }

    void process(const float* input, float* left, float* right, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            float x = input[i];
            // Only the positions of the mode in use advance, so the other mode's positions stay
            // where they were.
            if (link >= 0.5f) {
                // Reading before writing means a read equal to write returns the sample from a
                // full line earlier.
                float a = memory[linkedRead];
                memory[linkedWrite] = a * feedback1 + x;
                left[i] += a * volumeLeft;
                right[i] += a * volumeLeft;
                if (++linkedWrite == linkedLength) linkedWrite = 0;
                if (++linkedRead == linkedLength) linkedRead = 0;
            } else {
                float a = memory[read1];
                float b = memory[length + read2];
                memory[write1] = x + a * feedback1;
                memory[length + write2] = x + b * feedback2 + x * balanceRest + a * balance2;
                left[i] += a * volumeLeft;
                right[i] += b * volumeRight;
                if (++write1 == length) write1 = 0;
                if (++read1 == length) read1 = 0;
                if (++write2 == length) write2 = 0;
                if (++read2 == length) read2 = 0;
            }
        }
    }

   private:
    static float clampDelay(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    const int32_t length, linkedLength;
    std::vector<float> memory;
    int32_t write1 = 0, read1 = 0, write2 = 0, read2 = 0, linkedWrite = 0, linkedRead = 0;
    // Volumes start at 0, so the output is silent until they are set; balanceRest starts at 1 to
    // match balance2 at 0.
    float feedback1 = 0, link = 0, feedback2 = 0, balance2 = 0, balanceRest = 1, volumeLeft = 0,
          volumeRight = 0;
};

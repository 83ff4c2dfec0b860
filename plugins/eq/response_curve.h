// The response graph's arithmetic: the frequency of each curve column, the square-root
// level scale shared by curve and handles, and the evaluation of one band's section at
// the curve's points. Portable, so the numbers are checked without a window.
#pragma once

#include <complex>
#include <cstdint>

constexpr int32_t curvePointCount = 202;         // one point per logical column
constexpr int32_t plotLeft = 21;                 // column of 20 Hz
constexpr int32_t plotTop = 8;                   // row of +24 dB
constexpr int32_t plotHeight = 60;               // row of -24 dB is plotTop + plotHeight
constexpr float decadesPerPoint = 0.014925373f;  // log10(1000) / 201
constexpr int32_t curveGap = -1;                 // a curve point below the plot

// Frequency of column x of the graph, in hertz. [any-thread]
double columnFrequency(int32_t x);
// Column of a frequency in hertz (rounded to the nearest column). [any-thread]
int32_t frequencyColumn(double hz);
// Handle row of a normalised gain value (square-root scale). [any-thread]
int32_t gainRow(float gainValue);
// Normalised gain value of a handle row; the inverse of gainRow up to rounding. [any-thread]
float gainFromRow(int32_t row);
// Normalised frequency value of a handle column. [any-thread]
float frequencyFromColumn(int32_t x);

// The scratch record a band's response is evaluated with.
struct ResponseFilter {
    int32_t numeratorOrder = 2;
    int32_t denominatorOrder = 2;
    float sampleRate = 44100.0f;
    double numerator[3] = {1.0, 0.0, 0.0};    // b0, b1, b2
    double denominator[3] = {1.0, 0.0, 0.0};  // 1, a1, a2
};

// Fills n complex responses at frequencies spaced evenly on a log axis from exactly low
// to exactly high. A vanishing denominator gives the largest float in both parts. [ui-thread]
void frequencyResponse(std::complex<double>* out, int32_t n, double low, double high,
                       const ResponseFilter& filter);

// A curve value (level in dB / 24 on the square-root scale) from a magnitude. [any-thread]
double curveValue(double magnitude);
// The row of a curve value at a display scale, in physical pixels of the view: clamped to
// the top row, curveGap below the plot. At scale 1 physical and logical rows are one.
// [any-thread]
int32_t curveRow(double value, double scale = 1.0);

// The curve's points at a display scale: one per physical column from the column of
// 20 Hz to the column of 20 kHz, both placed as the canvas places logical columns.
// curvePointCount at scale 1. [any-thread]
int32_t curveColumnCount(double scale);

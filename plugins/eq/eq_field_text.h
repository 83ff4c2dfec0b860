// The texts of the editor's number fields: values to texts, typed texts back to values,
// and the display formatters that tidy whatever a field holds into the shown text. The
// quality the fields show is a third of the quality factor (0.1 to 12.0).
#pragma once

#include <cstdint>

// v is a normalised parameter value; out holds at least 32 characters. [any-thread]
void gainFieldText(float v, char* out);
void frequencyFieldText(float v, char* out);
void qualityFieldText(int32_t band, float v, char* out);

// A typed text as a normalised value, limited to the parameter's range. Unreadable
// text counts as 0. [ui-thread]
float readGainText(const char* text);
float readFrequencyText(const char* text);
float readQualityText(const char* text);

// Display formatters, installed on the fields. [ui-thread]
void formatGainField(const char* in, char* out);
void formatFrequencyField(const char* in, char* out);
void formatMiddleQualityField(const char* in, char* out);
void formatLowQualityField(const char* in, char* out);   // band 1
void formatHighQualityField(const char* in, char* out);  // band 4

#pragma once

// The parts of a test over the hostile-shape table that every such test
// shares: the table, what the measured child exits with, and the check of its
// outcome and peak against the bound.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "dense_exports.hpp"
#include "density_exports.hpp"
#include "forged_exports.hpp"
#include "hostile_exports.hpp"
#include "legitimate_exports.hpp"
#include "long_text_exports.hpp"

namespace tovrik_import::hostile {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory and quarantine hold freed blocks resident.
inline constexpr bool kPeakMeasurable = false;
#else
inline constexpr bool kPeakMeasurable = true;
#endif

// What the measured child exits with.
inline constexpr int kKept = 0;
inline constexpr int kTooLarge = 3;
inline constexpr int kOtherError = 4;
// Read, but without every entry of the file.
inline constexpr int kEntriesMissing = 5;
// Read, but keeping fewer fields and URLs than the bound allows for.
inline constexpr int kFieldsMissing = 6;

// The legitimate exports up to the largest file a reader takes where the
// peak is measured; where it is not, a size that still shows they are read.
inline constexpr std::size_t kLargestLegitimate =
    kPeakMeasurable ? std::size_t{255} << 20 : std::size_t{24} << 20;

// The densities of custom fields and URLs swept: all of them where the whole
// preview is measured, the sparsest and densest where the readers alone are.
enum class Sweep { Extremes, All };

inline std::vector<Shape> make_shapes(Sweep sweep) {
  std::vector<Shape> all = hostile::shapes(std::size_t{16} << 20);
  for (Shape& s : forged::shapes(std::size_t{16} << 20))
    all.push_back(std::move(s));
  for (Shape& s : legitimate::shapes(kLargestLegitimate))
    all.push_back(std::move(s));
  // Up to the most entries a file may hold where the peak is measured.
  for (Shape& s : kPeakMeasurable ? dense::shapes(30'000, 50'000, 50'000, 50'000)
                                  : dense::shapes(1'000, 2'000, 2'000, 2'000))
    all.push_back(std::move(s));
  for (Shape& s : kPeakMeasurable
                      ? long_text::shapes(std::size_t{127} << 20, std::size_t{250} << 20)
                      : long_text::shapes(std::size_t{8} << 20, std::size_t{16} << 20))
    all.push_back(std::move(s));
  // At the most entries a file may hold where the peak is measured.
  const std::vector<density::Density> densities =
      sweep == Sweep::All && kPeakMeasurable
          ? std::vector<density::Density>{{0, 12}, {2, 0}, {20, 2}, {40, 12}}
          : std::vector<density::Density>{{0, 12}, {40, 12}};
  for (Shape& s : density::shapes(densities, kPeakMeasurable ? 50'000 : 1'000))
    all.push_back(std::move(s));
  return all;
}

// Every shape, with the densities of `Sweep::All`.
inline const std::vector<Shape>& all_shapes() {
  static const std::vector<Shape> shapes = make_shapes(Sweep::All);
  return shapes;
}

// The same with the sparsest and densest entries only.
inline const std::vector<Shape>& shapes_with_extremes() {
  static const std::vector<Shape> shapes = make_shapes(Sweep::Extremes);
  return shapes;
}

inline int exit_code_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::Read:
      return kKept;
    case Outcome::TooLarge:
      return kTooLarge;
    case Outcome::Malformed:
      return kOtherError;
  }
  return -1;
}

// The outcome `expected`, then the shape's peak within the bound.
inline void expect_within_bound(const Shape& shape, Outcome expected, const Measured& m) {
  EXPECT_EQ(m.run.exit_code, exit_code_of(expected)) << shape.name;
  // In the XML report (--gtest_output=xml), for the figures of every shape.
  ::testing::Test::RecordProperty("peak_kib", std::to_string(m.run.peak_kib));
  ::testing::Test::RecordProperty("bound_kib", std::to_string(m.bound_kib));
  if (!kPeakMeasurable) {
    GTEST_SKIP() << "peak memory not checked: the address sanitizer keeps freed memory resident";
  }
  EXPECT_LE(m.run.peak_kib, m.bound_kib)
      << shape.name << ": " << m.read << " bytes read, " << m.entries << " entries";
}

inline std::string shape_param_name(const ::testing::TestParamInfo<std::size_t>& info) {
  return test_name(all_shapes()[info.param]);
}

inline std::string extremes_param_name(const ::testing::TestParamInfo<std::size_t>& info) {
  return test_name(shapes_with_extremes()[info.param]);
}

}  // namespace tovrik_import::hostile

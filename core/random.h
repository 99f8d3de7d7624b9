// The pseudo-random numbers of the light trails and the intro: uniform in [0, 1).
#pragma once

#include <cstdint>

namespace veloria {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double Next() = 0;  // uniform in [0, 1)
};

// The program's generator. Seeding mixes the seed into the current state instead of replacing it,
// so seeding again with a clock value that has not moved does not repeat the numbers drawn before.
class Randomizer final : public RandomSource {
 public:
  void Seed(double seed);
  double Next() override;

 private:
  std::uint64_t state_ = 0x853C49E6748FEA9Bull;
};

}  // namespace veloria

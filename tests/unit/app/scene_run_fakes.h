// The fakes behind the scene's platform record, for tests that run a whole mode: forms that
// record, a loop whose waits move the clock on, real files in a folder of the run's own, a
// recording DirectX 8 root, and the multimedia that the mode makes, kept for the test to read.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scene_platform.h"
#include "tests/fakes/host_fakes.h"
#include "tests/fakes/scene_window_fakes.h"
#include "tests/fakes/fake_mci.h"

namespace veloria::testing {

struct SceneRunFakes {
  SceneRunFakes() {
    program.log = &forms.log;
    forms.screen = {0, 0, 160, 24};
    loop.onWait = [this](int timeoutMs) { clock.ticks += static_cast<std::uint32_t>(timeoutMs); };
  }
  SceneRunFakes(const SceneRunFakes&) = delete;
  SceneRunFakes& operator=(const SceneRunFakes&) = delete;

  ScenePlatform Platform() {
    return {forms,
            loop,
            files,
            clock,
            program,
            [this] {
              auto made = std::make_unique<FakeMci>();
              mci = made.get();
              return made;
            },
            [this](Form& window) -> std::shared_ptr<d3d::DirectX8> {
              drawnInto = &window;
              return {std::shared_ptr<void>(), &directX};
            },
            Image(64, 64)};
  }
  bool SpriteExists() { return fs::exists(files.ProgramFolder() + "/Veloria.bmp"); }

  FakeForms forms;
  FakeEventLoop loop;
  FolderFiles files{fs::temp_directory_path() /
                    ("veloria-run-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))};
  FixedClock clock;
  CountingProgram program;
  RecordingDirectX directX;
  FakeMci* mci = nullptr;      // owned by the mode
  Form* drawnInto = nullptr;   // the form whose devices were asked for last
};

}  // namespace veloria::testing

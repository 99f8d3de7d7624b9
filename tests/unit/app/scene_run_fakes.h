// The platform record of a scene's mode for tests that run one against a recording device: the
// null platform's forms, clock, files and multimedia (with a sound device), a loop whose waits move
// the clock on, a recording DirectX 8 root.
#pragma once

#include <memory>
#include <string>

#include "app/scene_platform.h"
#include "platform/null/null_files.h"
#include "platform/null/null_multimedia.h"
#include "scene/scene_window.h"
#include "tests/fakes/host_fakes.h"
#include "tests/fakes/scene_window_fakes.h"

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
              auto made = std::make_unique<NullMultimedia>();
              made->waveDevices = 1;  // a machine with speakers
              made->playSoundResult = true;
              mci = made.get();
              return made;
            },
            [this](Form& window) -> std::shared_ptr<d3d::DirectX8> {
              drawnInto = &window;
              return {std::shared_ptr<void>(), &directX};
            },
            Image(64, 64)};
  }
  bool SpriteExists() { return files.CanOpenForReading(SpriteFilePath(files)); }

  NullForms forms;
  FakeEventLoop loop;
  NullFiles files;
  NullClock clock;
  NullProgram program;
  RecordingDirectX directX{files};
  NullMultimedia* mci = nullptr;  // owned by the mode
  Form* drawnInto = nullptr;      // the form whose devices were asked for last
};

}  // namespace veloria::testing

// A fixture for handler tests: an App around a FakeView, with a fresh
// temporary directory as the program's directory, after its session started.
// Events go through the controller, as a front end sends them, with the
// FakeView's selection.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller/commands.hpp"
#include "process/process_memory.hpp"
#include "shell/app.hpp"
#include "support/fake_view.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick::testing {

// A ProcessMemory for handlers that must never reach the game: any call
// fails the test.
class UntouchedProcessMemory : public ProcessMemory {
 public:
  ProcessIdentity FindProcess(std::string_view name) override;
  std::vector<ProcessIdentity> FindProcesses(std::string_view name) override;
  std::unique_ptr<ProcessLink> Link(const ProcessIdentity& process) override;
};

class AppFixture : public ::testing::Test {
 protected:
  // The App reaches the game through `memory`, which the fixture owns.
  explicit AppFixture(std::unique_ptr<ProcessMemory> memory = std::make_unique<UntouchedProcessMemory>());

  // The settings file beside the program.
  std::string SettingsFile() const;
  // Writes the settings file with a catalogue section holding `lines` (GBK,
  // each line ending in CRLF) and any `extra` sections after it.
  void WriteCatalogue(const std::string& lines, const std::string& extra = "");

  // Writes `bytes` as `name` in a directory `folder` (created) inside the
  // temporary directory, and returns the file's path.
  std::string WriteParameterFile(const std::string& bytes, const std::string& folder = "game",
                                 const std::string& name = "AdjustParam.dat");

  // The synthetic image (support/parameter_image.hpp) stands in for the
  // stock file, trusted under its own digest, and its verified copy stands
  // beside the program, so that stock values are known.
  void TrustSyntheticImage();

  // Writes `image` as the parameter file (WriteParameterFile's default
  // place) and opens it; returns its path.
  std::string OpenImage(const std::string& image);

  // Chooses `path` in the open-file dialog of "打开AdjustParam.dat".
  void OpenFile(const std::string& path);

  // The events of a front end, with view.selection as the selected rows.
  Outcome Run(Command command);
  // "Dettach from San12", answering 否 (discard) when it asks about pending
  // edits.
  Outcome DetachDiscarding();
  Outcome DoubleClick();
  Outcome RightClick();
  void Tick(TimerId timer);

  TempDir programDirectory;
  FakeView view;
  std::unique_ptr<ProcessMemory> memory;
  App app;
};

}  // namespace tarnwick::testing

/*
 * Implements the handler-test fixture in two parts: a process memory whose every call adds a test
 * failure, and AppFixture helpers that write files into the temporary program directory and send
 * events to the controller. Answers that a command will ask for, such as a chosen file or a close
 * answer, are queued on the FakeView before the command runs, so those two steps must stay in that
 * order. The constructor builds the App from the owned memory, the view and the directory, then
 * starts its session before any test body runs.
 */
#include "support/app_fixture.hpp"

#include "paramfile/stock_image.hpp"
#include "shell/files.hpp"
#include "shell/settings.hpp"
#include "shell/sha256.hpp"
#include "shell/system_texts.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick::testing {

ProcessIdentity UntouchedProcessMemory::FindProcess(std::string_view) {
  ADD_FAILURE() << "the game process was looked for";
  // An empty identity is returned so that a test going on after the failure finds no process.
  return {};
}

std::vector<ProcessIdentity> UntouchedProcessMemory::FindProcesses(std::string_view) {
  // An empty list, for the same reason as FindProcess.
  ADD_FAILURE() << "the game process was looked for";
  return {};
}

namespace {

// What an UntouchedProcessMemory's link answers, should a test go on after
// the failure: nothing can be reached.
class UntouchedLink final : public ProcessLink {
 public:
  Status Check() override { return Status::NoProcess("untouched"); }
  Status Read(TargetAddress, void*, std::size_t) override {
    ADD_FAILURE() << "game memory was read";
    return Status::NoProcess("untouched");
  }
  Status Write(TargetAddress, const void*, std::size_t) override {
    ADD_FAILURE() << "game memory was written";
    return Status::NoProcess("untouched");
  }
};

}  // namespace

// A live UntouchedLink is returned rather than a null pointer, so a caller that goes on after the
// failure still gets NoProcess answers.
std::unique_ptr<ProcessLink> UntouchedProcessMemory::Link(const ProcessIdentity&) {
  ADD_FAILURE() << "the game process was linked";
  return std::make_unique<UntouchedLink>();
}

// `app` is bound to `*memory`, so `memory` must be set first; the header declares `memory` before
// `app`, which makes this order hold.
AppFixture::AppFixture(std::unique_ptr<ProcessMemory> processMemory)
    : memory(std::move(processMemory)), app(view, *memory, programDirectory.path()) {
  StartSession(app);
}

std::string AppFixture::SettingsFile() const { return SettingsPath(programDirectory.path()); }

void AppFixture::WriteCatalogue(const std::string& lines, const std::string& extra) {
  WriteFileBytes(SettingsFile(),
                 "[" + Text(TextId::kSettingsSectionCatalogue) + "]\r\n" + lines + extra);
}

std::string AppFixture::WriteParameterFile(const std::string& bytes, const std::string& folder,
                                           const std::string& name) {
  const std::string directory = programDirectory.File(folder);
  MakeDirectory(directory);
  const std::string path = JoinPath(directory, name);
  WriteFileBytes(path, bytes);
  return path;
}

void AppFixture::TrustSyntheticImage() {
  // The trusted digest is computed from the synthetic image itself, so the copy written next
  // matches it byte for byte.
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""};
  WriteFileBytes(StockCopyPath(app), SyntheticParameterImage());
}

std::string AppFixture::OpenImage(const std::string& image) {
  const std::string path = WriteParameterFile(image);
  OpenFile(path);
  return path;
}

void AppFixture::OpenFile(const std::string& path) {
  // The path is queued before the command runs, so the open dialog that kOpen shows finds it
  // waiting.
  view.openFileAnswers.push_back(path);
  Run(Command::kOpen);
}

Outcome AppFixture::Run(Command command) { return RunCommand(app, command, view.selection); }

Outcome AppFixture::DetachDiscarding() {
  // A discard answer is queued only when edits are pending, which is the case in which the header
  // says detaching asks.
  if (!app.pendingEdits.empty()) view.closeAnswers.push_back(CloseAnswer::kDiscard);
  return Run(Command::kDetach);
}

Outcome AppFixture::DoubleClick() { return OnListDoubleClicked(app, view.selection); }

Outcome AppFixture::RightClick() { return OnListRightClicked(app, view.selection); }

void AppFixture::Tick(TimerId timer) {
  OnTimerTick(app, timer, ListState{view.selection, view.mouseOverList});
}

}  // namespace tarnwick::testing

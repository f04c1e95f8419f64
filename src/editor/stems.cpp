/*
 * Lets several sounds stand as stems of one chart while the editor shows one of them. The shown
 * stem lives in the editor's own fields and its list entry may lag behind, so code walking the
 * list takes the editor's fields for the current index and the entries for the others. Switching
 * stores the shown stem before copying the next one in. Opening loads the sounds before the editor
 * changes, and makes recovery copies while the old state is still in place.
 */
#include "editor/stems.h"

#include <utility>

#include "base/byte_file.h"
#include "base/terminal_text.h"
#include "chart/project_file.h"
#include "chart/slice_sharing.h"
#include "chart/stems.h"
#include "editor/editor_plan.h"
#include "editor/recovery.h"
#include "editor/save_file.h"
#include "editor/sound_replacement.h"
#include "editor/undo.h"
#include "sound/sound_loader.h"

namespace {

constexpr std::size_t ProjectFileCap = 1 << 20;

// The settings the new stems start with: those on screen.
SoundDocument SettingsOf(const SliceEditor& editor) { return DocumentOf(editor); }

// A loaded sound as a stem: its save file's layout when it has one, else
// `fallback`.
StemState StemFor(std::shared_ptr<const SoundClip> sound, const SoundDocument& settings, const SliceLayout& fallback) {
  StemState stem;
  stem.document = settings;
  // The settings bring the layout on screen with them, so it is replaced at once: by the fallback,
  // then by the saved layout if one was read.
  stem.document.layout = fallback;
  const SaveFileReadResult saved = ReadSaveFile(SaveFileName(sound->path));
  // Asked of the file and not of the parsed result: a save file that opens but yields no layout
  // still counts as existing.
  stem.savedDataExists = RegularFileOpens(SaveFileName(sound->path));
  if (saved.layout) stem.document.layout = *saved.layout;
  // Settled only once the layout is chosen; keptLayout is copied afterwards, so it holds the
  // layout as it stands after settling.
  stem.lengthTicks = SettleDocument(stem.document, *sound);
  stem.keptLayout = stem.document.layout;
  stem.recoveryOfferDue = true;
  // The move comes last because the path and the clip are read through this pointer above.
  stem.sound = std::move(sound);
  return stem;
}

// A fresh layout with the BPM and shift of the stem before.
SliceLayout FollowingLayout(const SliceLayout& before) {
  // Three fields carry over; the rest, the tail length among them, start at SliceLayout's
  // defaults.
  SliceLayout layout;
  layout.bpmWhole = before.bpmWhole;
  layout.bpmHundredths = before.bpmHundredths;
  layout.shift = before.shift;
  return layout;
}

SliceEditor EditorOfStem(const SliceEditor& editor, const StemState& stem) {
  SliceEditor shown = editor;
  // Without a stem list the copy stands for one sound alone, and Open() is false on it.
  shown.stems = {};
  ShowStem(shown, stem);
  return shown;
}

std::shared_ptr<const SoundClip> Load(const std::string& path, EditorServices& services) {
  SoundLoadResult result = LoadSound(path);
  if (!result.clip) {
    services.Tell(SoundLoadFailureText(path, result));
    return nullptr;
  }
  // Links left out are no failure: the notice is shown and the clip is still returned.
  if (result.leftOut.firstLink > 0) services.Tell(LinksLeftOutNotice(result.leftOut));
  return std::make_shared<const SoundClip>(std::move(*result.clip));
}

}  // namespace

StemState StemOf(const SliceEditor& editor) {
  // Filled by position, so the order must match StemState's declaration. lengthTicks and cursor
  // have the same type, and swapping them would still compile.
  return {editor.sound,  editor.peaks,   DocumentOf(editor),  editor.savedDataExists, editor.lengthTicks,
          editor.cursor, editor.history, editor.proposals, editor.keptLayout, editor.recoveryOfferDue};
}

// Leaves editor.stems untouched, so the caller sets `current` to match. PutEditState also replaces
// the start number with the stem's own.
void ShowStem(SliceEditor& editor, const StemState& stem) {
  editor.sound = stem.sound;
  editor.peaks = stem.peaks;
  PutEditState(editor, stem.document);
  editor.savedDataExists = stem.savedDataExists;
  editor.lengthTicks = stem.lengthTicks;
  editor.cursor = stem.cursor;
  editor.history = stem.history;
  editor.proposals = stem.proposals;
  editor.keptLayout = stem.keptLayout;
  editor.recoveryOfferDue = stem.recoveryOfferDue;
}

std::string FirstStemPath(const SliceEditor& editor) {
  const bool shown = !editor.stems.Open() || editor.stems.current == 0;
  const std::shared_ptr<const SoundClip>& sound = shown ? editor.sound : editor.stems.states.front().sound;
  return sound ? sound->path : std::string();
}

bool SwitchStem(SliceEditor& editor, int direction) {
  Stems& stems = editor.stems;
  const std::int32_t next = stems.current + direction;
  // The ends do not wrap round: with three stems and the last one shown, +1 gives 3 and nothing
  // changes.
  if (!stems.Open() || next < 0 || next >= stems.Count()) return false;
  // Stored while `current` still names the outgoing stem; after the next line its edits would land
  // in the wrong entry.
  stems.states[static_cast<std::size_t>(stems.current)] = StemOf(editor);
  stems.current = next;
  // The start number is the chart's, whichever stem A/S are pressed on.
  const std::int32_t startNumber = editor.startNumber;
  ShowStem(editor, stems.states[static_cast<std::size_t>(next)]);
  editor.startNumber = startNumber;
  return true;
}

std::vector<SlicePlan> StemPlans(const SliceEditor& editor, bool withSharing) {
  if (!editor.stems.Open()) {
    if (!editor.sound) return {};
    return {PlanOf(editor)};
  }
  std::vector<SoundDocument> documents;
  std::vector<StemSource> sources;
  documents.reserve(editor.stems.states.size());
  for (std::int32_t k = 0; k < editor.stems.Count(); ++k) {
    const StemState& stem = editor.stems.states[static_cast<std::size_t>(k)];
    documents.push_back(k == editor.stems.current ? DocumentOf(editor) : stem.document);
  }
  // The numbering starts from the first document, so it gets the editor's start number even while
  // another stem is shown.
  documents.front().startNumber = editor.startNumber;
  for (std::int32_t k = 0; k < editor.stems.Count(); ++k) {
    const bool shown = k == editor.stems.current;
    const StemState& stem = editor.stems.states[static_cast<std::size_t>(k)];
    const SoundClip* sound = shown ? editor.sound.get() : stem.sound.get();
    // One stem without a sound yields no plans at all, not a shorter list whose positions no
    // longer match the stems.
    if (sound == nullptr) return {};
    // Points into `documents`, which is complete by now; growing it after this could leave the
    // pointers dangling.
    sources.push_back({&documents[static_cast<std::size_t>(k)], sound, shown ? editor.lengthTicks : stem.lengthTicks});
  }
  std::vector<SlicePlan> plans = PlanStems(sources);
  if (!withSharing) return plans;
  // One finder over the stems that share, in order, so that a slice may
  // take a slice of a stem before; the others keep their own numbers.
  DuplicateFinder finder(true);
  std::vector<std::int32_t> placeOf;  // by the finder's numbers, the place over all plans
  // One entry for each slice over all plans: the place of the slice it uses, which is its own
  // place when it shares nothing.
  std::vector<std::int32_t> shares;
  for (std::size_t k = 0; k < plans.size(); ++k) {
    const std::int32_t first = static_cast<std::int32_t>(shares.size());
    const std::int32_t count = static_cast<std::int32_t>(plans[k].slices.size());
    const bool shown = static_cast<std::int32_t>(k) == editor.stems.current;
    const std::shared_ptr<const SoundClip>& sound = shown ? editor.sound : editor.stems.states[k].sound;
    if (!documents[k].shareDuplicates) {
      for (std::int32_t j = 0; j < count; ++j) shares.push_back(first + j);
      continue;
    }
    std::vector<SliceFrames> frames;
    frames.reserve(plans[k].slices.size());
    for (const PlannedSlice& slice : plans[k].slices) frames.push_back(slice.frames);
    // The finder numbers only the slices of sharing stems, so its numbers need translating. With
    // stems of 2, 3 and 2 slices where the middle one does not share, placeOf becomes 0, 1, 5, 6;
    // finder answers 2 and 0 for the last stem turn into places 5 and 0. The places go in before
    // the answers are looked up, since an answer may name a slice of this same stem.
    for (std::int32_t j = 0; j < count; ++j) placeOf.push_back(first + j);
    for (const std::int32_t number : AddSlicesOf(finder, sound, std::move(frames), documents[k].layout.tailMs,
                                                 documents[k].silenceDb))
      shares.push_back(placeOf[static_cast<std::size_t>(number)]);
  }
  ShareAcrossStems(plans, shares);
  return plans;
}

void OpenStems(SliceEditor& editor, EditorServices& services, const std::vector<std::string>& paths) {
  // Read whole before the editor is touched: sounds that are none change nothing.
  std::vector<std::pair<std::string, std::shared_ptr<const SoundClip>>> loaded;
  for (const std::string& path : paths)
    if (std::shared_ptr<const SoundClip> sound = Load(path, services)) loaded.emplace_back(path, std::move(sound));
  if (loaded.empty()) return;
  if (loaded.size() == 1) {
    // Loaded again by the one way a sound opens alone; this record goes first.
    const std::string path = loaded.front().first;
    loaded.clear();
    if (editor.stems.Open()) {
      // ReplaceSound deals only with the sound on screen, so the stems put away get their copies
      // before the list is emptied.
      KeepShelvedRecoveryCopies(editor, services, true);
      editor.stems = {};
    }
    ReplaceSound(editor, services, path);
    return;
  }
  KeepShelvedRecoveryCopies(editor, services, true);
  KeepRecoveryCopy(editor, services, true);
  const SoundDocument settings = SettingsOf(editor);
  Stems stems;
  for (auto& [path, sound] : loaded) {
    // The first stem falls back to the layout on screen. A later one follows the layout the stem
    // before it ended up with, so a tempo read from the second stem's save file also reaches a
    // third that has none.
    const SliceLayout fallback = stems.states.empty() ? editor.layout : FollowingLayout(stems.states.back().document.layout);
    stems.states.push_back(StemFor(std::move(sound), settings, fallback));
  }
  services.soundOutput.StopPreview();
  editor.stems = std::move(stems);
  editor.stems.current = 0;
  ShowStem(editor, editor.stems.states.front());
}

void OpenProjectFile(SliceEditor& editor, EditorServices& services, const std::string& path) {
  const BytesRead file = ReadWholeFile(path, ProjectFileCap);
  const std::optional<std::vector<std::string>> stems =
      file.result.Ok() ? ParseProjectFile(std::string(file.bytes.begin(), file.bytes.end()), path) : std::nullopt;
  // A failed read and a file naming no stems share this notice; the reason line is added only for
  // the failed read.
  if (!stems || stems->empty()) {
    services.Tell("プロジェクトファイルを読めませんでした。\n" + TerminalText(path) +
                  (file.result.Ok() ? std::string() : "\n理由：" + file.result.Reason()));
    return;
  }
  OpenStems(editor, services, *stems);
}

void TakeSoundBesideStems(SliceEditor& editor, EditorServices& services, const std::string& path) {
  if (!services.Ask("ステムとして追加しますか？\n（いいえ：このサウンドだけを開きます）\n" + TerminalText(path))) {
    // On success ReplaceSound installs a newly made clip, so an unchanged pointer afterwards means
    // the load failed, even when the same path was dropped again.
    std::shared_ptr<const SoundClip> before = editor.sound;
    KeepShelvedRecoveryCopies(editor, services, true);
    Stems kept = std::move(editor.stems);
    // Moving the struct leaves its `current` at the old index, so the whole of it is reset.
    editor.stems = {};
    ReplaceSound(editor, services, path);
    if (editor.sound == before) editor.stems = std::move(kept);  // not loaded: the stems stay
    return;
  }
  std::shared_ptr<const SoundClip> sound = Load(path, services);
  if (!sound) return;
  Stems& stems = editor.stems;
  // Stored before the fallback is taken: if the shown stem is the last one, back() then holds its
  // present BPM and shift.
  stems.states[static_cast<std::size_t>(stems.current)] = StemOf(editor);
  const SliceLayout fallback = FollowingLayout(stems.states.back().document.layout);
  stems.states.push_back(StemFor(std::move(sound), SettingsOf(editor), fallback));
  stems.current = stems.Count() - 1;
  services.soundOutput.StopPreview();
  ShowStem(editor, stems.states.back());
}

void WriteProjectFile(const SliceEditor& editor, EditorServices& services) {
  if (!editor.stems.Open()) return;
  std::vector<std::string> paths;
  for (std::int32_t k = 0; k < editor.stems.Count(); ++k) {
    const StemState& stem = editor.stems.states[static_cast<std::size_t>(k)];
    const std::shared_ptr<const SoundClip>& sound = k == editor.stems.current ? editor.sound : stem.sound;
    if (sound) paths.push_back(sound->path);
  }
  const std::string fileName = ProjectFileName(FirstStemPath(editor));
  const std::string text = ProjectFileText(paths, fileName);
  if (const FileResult written = ReplaceWholeFile(fileName, std::vector<std::uint8_t>(text.begin(), text.end()));
      !written.Ok())
    services.Tell("プロジェクトファイルを書き込めませんでした。\n" + TerminalText(fileName) + "\n理由：" + written.Reason());
}

void KeepShelvedRecoveryCopies(const SliceEditor& editor, EditorServices& services, bool notice) {
  // KeepRecoveryCopy works on an editor, so each stem put away is dressed up as one. The current
  // entry is skipped because it may lag behind the screen.
  for (std::int32_t k = 0; k < editor.stems.Count(); ++k)
    if (k != editor.stems.current)
      KeepRecoveryCopy(EditorOfStem(editor, editor.stems.states[static_cast<std::size_t>(k)]), services, notice);
}

#pragma once

#include "core/voice/local_voice_status.h"
#include "core/voice/voice_option.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;

namespace mp {

// What the picker knows beyond the settings: the voices loaded from the
// ElevenLabs account and the status line. A picker made with the memory of an
// earlier one shows them again.
struct VoicePickerMemory {
  QList<VoiceOption> elevenVoices;
  std::optional<QString> voiceNote;
};

class SecretField;
class SegmentedChoice;
class SettingsGroup;
class VoiceGallery;
class VoicePackCard;

// The "Voice" group of the narration section: which voice speaks now, the
// offline voice pack, the voice policy and accent, the four providers'
// galleries to hear and pick a voice, and the ElevenLabs key with the loading
// of that account's voices. Refreshed in place from the settings; the pack's
// progress refreshes only its card, a change of the pack's status the rest.
class VoicePickerView : public ReactiveView {
  Q_OBJECT

 public:
  VoicePickerView(const ViewContext& context, SettingsWrite write, std::shared_ptr<VoicePickerMemory> memory = {},
                  QWidget* parent = nullptr);

  // The status line under the header (a preview, a voice list fetch), if any.
  const std::optional<QString>& voiceNote() const { return _memory->voiceNote; }
  const QList<VoiceOption>& elevenVoices() const { return _memory->elevenVoices; }
  const std::shared_ptr<VoicePickerMemory>& memory() const { return _memory; }
  VoiceGallery* gallery(const QString& provider) const;
  QLabel* headerTitle() const { return _headerTitle; }
  QLabel* headerSubtitle() const { return _headerSubtitle; }
  VoicePackCard* packCard() const { return _pack; }

  // Shows a status line under the header (none: hides it).
  void showNote(std::optional<QString> note);
  // Speaks the sample with `voice`; completes when it has been spoken.
  QCoro::Task<> preview(VoiceOption voice);
  // Loads the ElevenLabs account's voices with the stored key.
  QCoro::Task<> loadElevenVoices();

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool unlocked(const QString& provider) const;
  bool elevenKeyStored() const;

  ViewContext _context;
  SettingsWrite _write;
  SettingsGroup* _group;
  QLabel* _headerIcon;
  QLabel* _headerTitle;
  QLabel* _headerSubtitle;
  QString _headerIconName;
  VoicePackCard* _pack;
  SegmentedChoice* _source;
  QComboBox* _accent;
  QList<VoiceGallery*> _galleries;
  SecretField* _elevenKey = nullptr;
  QPushButton* _loadVoices;
  QBoxLayout* _keyLine;
  std::optional<LocalVoiceStatus> _packStatus;  // as last refreshed
  std::optional<bool> _narrow;
  quint64 _previews = 0;  // previews started; only the newest writes its outcome
  std::shared_ptr<VoicePickerMemory> _memory;
};

}  // namespace mp

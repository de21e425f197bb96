#pragma once

#include "core/ports/recogniser.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/settings/frame/settings_write.h"

#include <QCoroTask>
#include <QList>

class QComboBox;

namespace mp {

class SegmentedChoice;
class SettingsSlider;
class SettingsSwitch;

// The "notesvoice" settings section: how notes are read aloud, buttons that
// read them now, and how dictation listens. Refreshed in place from the live
// settings; every change goes through the page's one write path. The
// recogniser's locales are asked once per visit, when the section first shows.
class NotesVoiceView : public ReactiveView {
  Q_OBJECT

 public:
  NotesVoiceView(const ViewContext& context, SettingsWrite write, QWidget* parent = nullptr);

  // Whether the locales have arrived (or were found unavailable).
  bool localesKnown() const { return _localesKnown; }

 protected:
  void refresh() override;

 private:
  SettingsSwitch* makeSwitch(const QString& key);
  QCoro::Task<> askLocales();
  void read(const QString& choice);

  ViewContext _context;
  SettingsWrite _write;
  SegmentedChoice* _readMode;
  SettingsSlider* _pause;
  QList<SettingsSwitch*> _switches;  // objectName: the setting's key
  QComboBox* _engine;
  QComboBox* _language;
  QList<RecognitionLocale> _locales;
  bool _localesAsked = false;
  bool _localesKnown = false;
};

}  // namespace mp

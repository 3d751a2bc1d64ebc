/*
 * Shows the wizard as a Qt dialog and carries what the user does to the core sheet, which answers
 * by switching pages, changing buttons, showing boxes or closing the window. Presses, clicks,
 * close requests and end requests pass through act, which does nothing before attach or once
 * ended_ holds an exit code. Pages are built when their number is first asked for and then belong
 * to the stack. Until wizardClosed sets closedWith_, the window refuses to close by itself.
 * Message boxes and cursor changes may come from a worker, so they go through requests_ or a
 * queued call to reach the window's thread.
 */
#include "ui/qt/qt_wizard_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/drive_table.h"
#include "platform/system_error.h"
#include "wizard/language_codes.h"
#include "wizard/string_table.h"

namespace {

// The wizard's own buttons, as the system labels them in each language.
struct ButtonTexts {
  const char* back;
  const char* next;
  const char* finish;
  const char* cancel;
};
const ButtonTexts englishButtons{"< &Back", "&Next >", "Finish", "Cancel"};
// The & marks the access key; the Japanese labels carry it as a Latin letter in brackets.
const ButtonTexts japaneseButtons{"< 戻る(&B)", "次へ(&N) >", "完了", "キャンセル"};

// The buttons' size in dialog units.
constexpr int buttonWidth = 50;
constexpr int buttonHeight = 14;

// The length is passed along, so a zero byte inside the text does not cut it short.
QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
  case MessageIcon::Error:
    return QMessageBox::Critical;
  case MessageIcon::Warning:
    return QMessageBox::Warning;
  case MessageIcon::Information:
    return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// "*.iso|*.iso||": pairs of shown name and pattern, as Qt writes a filter.
QStringList nameFilters(const std::string& filter) {
  QStringList parts = fromUtf8(filter).split(QLatin1Char('|'));
  QStringList filters;
  // The empty part after the last pair ends the loop, and a name without a pattern is dropped.
  // "Disc|*.iso;*.img||" splits into "Disc", "*.iso;*.img" and two empty parts, and gives the one
  // filter "Disc (*.iso *.img)", since Qt separates patterns by spaces.
  for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  return filters;
}

} // namespace

// The dialog itself: its close box and Escape are the wizard's close request
// and Cancel, which the core may refuse.
class QtWizardHost::Window : public QDialog {
public:
  explicit Window(QtWizardHost& host) : host_(host) {}

protected:
  // QDialog's own closeEvent is not called: it would go through reject and turn the close box into
  // a Cancel.
  void closeEvent(QCloseEvent* event) override {
    if (host_.closedWith_) {
      event->accept();
      return;
    }
    // Refused first, whatever the core decides; if it agrees, the window goes away through
    // wizardClosed.
    event->ignore();
    host_.closeBox();
  }
  void reject() override {
    if (host_.closedWith_)
      QDialog::reject();
    else
      host_.cancel();
  }

private:
  QtWizardHost& host_;
};

UiLanguage systemUiLanguage() {
  return std::strcmp(LanguageCodes::ofSystem().licence, "ja") == 0 ? UiLanguage::Japanese : UiLanguage::English;
}

QtWizardHost::QtWizardHost(UiLanguage language)
    : language_(language), font_(dialogFont(language == UiLanguage::Japanese)), units_(font_),
      window_(std::make_unique<Window>(*this)) {
  // The toolkit's own words (the message boxes' buttons, the file dialog)
  // in the pages' language, as the system gives them to its dialogs.
  if (language_ == UiLanguage::Japanese) {
    // Without the toolkit's Japanese file the program goes on, with those words left untranslated.
    translator_ = std::make_unique<QTranslator>();
    if (translator_->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(translator_.get());
  }
  // Set before the children are made, so that they inherit the font that units_ was measured from.
  window_->setFont(font_);
  window_->setWindowTitle(title());
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, units_.y(7));
  layout->setSpacing(units_.y(7));
  stack_ = new QStackedWidget(window_.get());
  int width = 0, height = 0;
  for (const DialogTemplate& dialog : DialogTemplate::all())
    if (dialog.language == language_) {
      width = std::max(width, units_.x(dialog.width));
      height = std::max(height, units_.y(dialog.height));
    }
  // One size for all pages, the greatest width and height among this language's templates, so the
  // window does not change size from page to page.
  stack_->setFixedSize(width, height);
  layout->addWidget(stack_);
  auto* line = new QFrame(window_.get());
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  const ButtonTexts& texts = language_ == UiLanguage::Japanese ? japaneseButtons : englishButtons;
  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 0, units_.x(7), 0);
  buttons->setSpacing(0);
  buttons->addStretch();
  auto makeButton = [&](const char* text, const char* name, void (QtWizardHost::*press)()) {
    auto* button = new QPushButton(QString::fromUtf8(text), window_.get());
    button->setObjectName(QString::fromLatin1(name));
    // With a base width of 6 and a base height of 13 this is (50 * 6 + 2) / 4 = 75 by (14 * 13 +
    // 4) / 8 = 23 pixels.
    button->setFixedSize(units_.x(buttonWidth), units_.y(buttonHeight));
    // In a dialog a push button is an automatic default, and Enter typed in a page would press it.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, window_.get(), [this, press] { (this->*press)(); });
    buttons->addWidget(button);
    return button;
  };
  back_ = makeButton(texts.back, "back", &QtWizardHost::back);
  next_ = makeButton(texts.next, "next", &QtWizardHost::next);
  finish_ = makeButton(texts.finish, "finish", &QtWizardHost::finish);
  buttons->addSpacing(units_.x(7));
  cancel_ = makeButton(texts.cancel, "cancel", &QtWizardHost::cancel);
  finish_->hide();
  layout->addLayout(buttons);
  // The window keeps to its layout's size and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Made without a parent, because its page does not exist yet; placeProgressBar hands it over,
  // and until then the destructor has to delete it.
  progress_ = new QProgressBar();
  progress_->setObjectName(QStringLiteral("transferProgress"));
  // In thousandths, to match the permille value that transferProgress sets.
  progress_->setRange(0, 1000);
  progress_->hide();

  endWatch_ = new QTimer(window_.get());
  endWatch_->setInterval(100);
  // An end request is only polled for, ten times a second, and so is noticed only while events are
  // being processed: in the main loop, in a box's own loop or in dispatchOnePendingMessage.
  QObject::connect(endWatch_, &QTimer::timeout, window_.get(), [this] {
    if (Platform::endRequested())
      endAsked();
  });
  endWatch_->start();
}

QtWizardHost::~QtWizardHost() {
  // Taken out of the application before the member is destroyed.
  if (translator_)
    QCoreApplication::removeTranslator(translator_.get());
  // The pages are the stack's; the progress bar is a page's once placed.
  if (!progress_->parent())
    delete progress_;
}

void QtWizardHost::attach(CWizard97& sheet) { sheet_ = &sheet; }

QDialog& QtWizardHost::window() { return *window_; }

// The title until pageShown puts the current page's caption in its place.
QString QtWizardHost::title() const {
  const DialogTemplate* splash = DialogTemplate::find(Page::Splash, language_);
  return splash ? QString::fromUtf8(splash->caption) : QStringLiteral("Tarnwick");
}

// The program's file name without its directory and last extension, used where showBox gets no
// caption.
QString QtWizardHost::messageCaption() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

// Actions can nest: while one waits in dispatchOnePendingMessage, a press can start another. A
// ProcessEnd from the inner one is caught here, so it does not pass through Qt's event handling,
// and its code is kept in ended_. The waiting call then throws again to unwind the outer action.
// Other exceptions are not caught.
void QtWizardHost::act(const std::function<void()>& action) {
  if (ended_ || !sheet_)
    return;
  try {
    action();
  } catch (const ProcessEnd& end) {
    // The first exit code stays; the second throw, out of the outer action, must not replace it.
    if (!ended_)
      ended_ = end.exitCode;
  }
}

void QtWizardHost::create() {
  act([this] { sheet_->Create(); });
}
void QtWizardHost::next() {
  act([this] { sheet_->PressNext(); });
}
void QtWizardHost::back() {
  act([this] { sheet_->PressBack(); });
}
void QtWizardHost::finish() {
  act([this] { sheet_->PressFinish(); });
}
void QtWizardHost::cancel() {
  act([this] { sheet_->PressCancel(); });
}
void QtWizardHost::closeBox() {
  act([this] { sheet_->RequestClose(); });
}
void QtWizardHost::click(int32_t control) {
  act([this, control] { sheet_->Click(control); });
}
void QtWizardHost::endAsked() {
  // The wizard takes it once; its answer to it is the end.
  endWatch_->stop();
  act([this] { sheet_->EndAsConfirmedCancel(); });
}

// Only looks the page up; unlike pageOf it never builds one.
QtPage* QtWizardHost::page(int32_t templateNumber) const {
  auto found = pages_.find(templateNumber);
  return found == pages_.end() ? nullptr : found->second;
}

QtPage& QtWizardHost::pageOf(int32_t templateNumber) {
  // A reference into the map, so the assignment below also records the new page. A page with no
  // template in the wizard's language is shown in English, so the number must have a template in
  // one of the two.
  QtPage*& page = pages_[templateNumber];
  if (!page) {
    const DialogTemplate* dialog = DialogTemplate::find(templateNumber, language_);
    if (!dialog)
      dialog = DialogTemplate::find(templateNumber, UiLanguage::English);
    page = new QtPage(*dialog, units_, [this](int32_t control) { click(control); });
    stack_->addWidget(page);
    if (templateNumber == Page::FormatCopy)
      placeProgressBar(*page);
  }
  return *page;
}

// The bar goes under the animation of the format/copy page.
void QtWizardHost::placeProgressBar(QtPage& page) {
  const DialogControl* animation = page.dialog().control(Control::Animation);
  if (!animation)
    return;
  // From here the page owns the bar and deletes it. Changing the parent also hides a widget.
  progress_->setParent(&page);
  const QRect place = page.placeOf(*animation);
  progress_->setGeometry(place.left(), place.bottom() + units_.y(3), place.width(), units_.y(10));
  progress_->hide();
}

PageControls& QtWizardHost::pageControls(int32_t templateNumber) { return pageOf(templateNumber); }

void QtWizardHost::pageShown(int32_t templateNumber) {
  QtPage& page = pageOf(templateNumber);
  stack_->setCurrentWidget(&page);
  window_->setWindowTitle(QString::fromUtf8(page.dialog().caption));
  // The bar stays out of sight until transferProgress reports a known total, so a page shown again
  // does not carry the last value over.
  progress_->hide();
}

void QtWizardHost::buttonsChanged(const SheetButtons& buttons) {
  back_->setEnabled(buttons.back);
  // Finish takes the place of Next while it is offered.
  finish_->setVisible(buttons.finish);
  finish_->setEnabled(buttons.finish);
  // Next and Finish are never visible together, so the hidden one leaves no gap in the row.
  next_->setVisible(!buttons.finish);
  next_->setEnabled(buttons.next);
  cancel_->setEnabled(buttons.cancel);
}

void QtWizardHost::wizardClosed(int exitCode) {
  // Set before hiding and before onClosed, so that a close event arriving from now on is accepted
  // and not sent back to the core.
  closedWith_ = exitCode;
  window_->hide();
  if (onClosed)
    onClosed(exitCode);
}

void QtWizardHost::postCloseRequest() {
  // Queued even on the window's own thread: the request reaches the core after the call now
  // running has returned to the event loop, not in the middle of it.
  QMetaObject::invokeMethod(
      window_.get(), [this] { closeBox(); }, Qt::QueuedConnection);
}

MessageAnswer QtWizardHost::showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                                        const char* caption) {
  return showBox(text, {}, icon, buttons, caption);
}

void QtWizardHost::showMessageWithDetails(const std::string& text, const std::vector<std::string>& details,
                                          MessageIcon icon) {
  showBox(text, details, icon, MessageButtons::Ok, nullptr);
}

MessageAnswer QtWizardHost::showBox(const std::string& text, const std::vector<std::string>& details, MessageIcon icon,
                                    MessageButtons buttons, const char* caption) {
  MessageAnswer answer = MessageAnswer::Ok;
  // The lambda writes answer and reads the arguments by reference, so run must not return before
  // the box has been answered.
  requests_.run([&] {
    // Before the window is shown there is nothing to be modal to, and the box stands alone; main's
    // check of rights comes that early.
    QMessageBox box(boxIcon(icon), caption ? QString::fromUtf8(caption) : messageCaption(), fromUtf8(text),
                    QMessageBox::NoButton, window_->isVisible() ? window_.get() : nullptr);
    QStringList lines;
    for (const std::string& detail : details)
      lines << fromUtf8(detail);
    // Beneath the message, in the box's smaller print.
    box.setInformativeText(lines.join(QLatin1Char('\n')));
    if (buttons == MessageButtons::YesNoCancel) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == MessageButtons::YesNo) {
      // Only an explicit Yes goes on, so Escape and the default are No.
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
    } else {
      // With a single button, Escape and the box's close button count as Ok too.
      box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    answer = pressed == QMessageBox::Yes  ? MessageAnswer::Yes
             : pressed == QMessageBox::No ? MessageAnswer::No
             : pressed == QMessageBox::Ok ? MessageAnswer::Ok
                                          : MessageAnswer::Cancel;
  });
  return answer;
}

void QtWizardHost::showSystemMessage(int systemError) {
  const char* caption = StringTable::text(Text::ErrorCaption, language_);
  showMessage(Platform::systemErrorText(systemError), MessageIcon::Information, MessageButtons::Ok,
              caption ? caption : "Error");
}

void QtWizardHost::setBusyCursor(bool busy) {
  busy_ += busy ? 1 : -1;
  // Qt keeps override cursors on a stack, so each call with true needs one with false. The flag is
  // captured by value because a queued call runs after this function has returned.
  auto apply = [busy] {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  // The cursor belongs to the window's thread; a worker's change waits for it.
  if (requests_.onWindowThread())
    apply();
  else
    QMetaObject::invokeMethod(window_.get(), apply, Qt::QueuedConnection);
}

bool QtWizardHost::dispatchOnePendingMessage() {
  // While the core waits on the window's thread, this is where a worker's request, such as a
  // message box, gets its turn; Qt's own events follow, with paints, presses and the end watch
  // among them.
  requests_.runWaiting();
  QCoreApplication::processEvents();
  // The user ended the process from inside this wait (a confirmed Cancel):
  // where the process cannot really end, the wait ends with it.
  if (ended_)
    throw ProcessEnd{*ended_};
  // True on every normal return; the only other way out is the exception.
  return true;
}

std::unique_ptr<WorkerThread> QtWizardHost::startWorker(std::function<void()> work) {
  // The worker is given the same requests_ that showBox runs through and dispatchOnePendingMessage
  // empties.
  return std::make_unique<QtWorker>(requests_, std::move(work));
}

bool QtWizardHost::browseForFile(const FileBrowserRequest& request, std::string& path) {
  QFileDialog dialog(window_.get());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The file must exist, and so must its path.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setDirectory(fromUtf8(request.initialDirectory));
  dialog.setNameFilters(nameFilters(request.filter));
  QString suffix = fromUtf8(request.defaultExtension);
  // The extension may come with its dot: ".iso" becomes "iso".
  if (suffix.startsWith(QLatin1Char('.')))
    suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  // On Cancel the caller's path is left as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  path = dialog.selectedFiles().first().toStdString();
  return true;
}

bool QtWizardHost::startReadmeViewer(const std::string& path, int& systemError) {
  std::string file;
  // A path with no host form is handed to the viewer as it stands.
  if (!Platform::hostPath(path.c_str(), file))
    file = path;
  // The desktop's own viewer for text files, left running when we end.
  const char* viewer = std::getenv("TARNWICK_README_VIEWER");
  // An unset or empty variable means xdg-open. True says only that the viewer was started, not
  // that it could show the file.
  if (QProcess::startDetached(QString::fromUtf8(viewer && *viewer ? viewer : "xdg-open"), {fromUtf8(file)})) {
    systemError = 0;
    return true;
  }
  // startDetached gives no error number, so any failed start is reported as a file not found.
  systemError = ENOENT;
  return false;
}

void QtWizardHost::transferProgress(const TransferProgress& reported) {
  // With no total there is no proportion to show, and the bar stays as it is.
  if (reported.kind == TransferProgress::Kind::Nothing || reported.bytesTotal == 0)
    return;
  progress_->setValue(static_cast<int>(reported.permille()));
  progress_->show();
}

void QtWizardHost::endProcessNow(int exitCode) {
  // What the program mounted has been let go by now.
  std::_Exit(exitCode);
}

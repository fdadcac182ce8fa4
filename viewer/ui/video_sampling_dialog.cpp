// SPDX-License-Identifier: GPL-3.0-or-later
// The video sampling dialog: its controls, and the platform side of the run.
#include "viewer/ui/video_sampling_dialog.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "common/video_files.h"
#include "platform/process/process.h"
#include "platform/x11/messages.h"
#include "viewer/ui/native_text_label.h"
#include "viewer/ui/video_length_probe.h"
#include "viewer/ui/viewer_messages.h"

namespace tofra {

namespace {

// The dialog's layout in dialog units (x, y, width, height), as its
// template has it; the bar and the frame count fill the free end of the top
// row.
struct Box {
    int x, y, width, height;
};
constexpr Box DIALOG_SIZE = {0, 0, 247, 93};
constexpr Box START_BUTTON = {127, 72, 32, 14};
constexpr Box CANCEL_BUTTON = {208, 72, 32, 14};
constexpr Box FILE_BUTTON = {7, 73, 48, 13};
constexpr Box START_EDIT = {64, 50, 20, 12};
constexpr Box START_LABEL = {7, 52, 53, 10};
constexpr Box INTERVAL_EDIT = {127, 50, 20, 12};
constexpr Box INTERVAL_LABEL = {93, 52, 28, 10};
constexpr Box END_EDIT = {207, 50, 33, 12};
constexpr Box END_LABEL = {153, 52, 49, 10};
constexpr Box PATH_DISPLAY = {7, 21, 233, 21};
constexpr Box COUNTER_DISPLAY = {7, 7, 36, 11};
constexpr Box POSITION_DISPLAY = {59, 7, 35, 11};
constexpr Box PROGRESS_BAR = {100, 7, 80, 11};
constexpr Box FRAMES_DISPLAY = {184, 7, 56, 11};

// The chooser's video filter: the old dialog's entries, then today's
// containers that the scan also takes.
const char* const VIDEO_FILTER =
    "Video Files (*.avi *.qt *.mov *.mpg *.mpeg *.m1v *.asf *.wma *.wmv *.mp4 *.m4v *.mkv "
    "*.webm *.ogv *.ts *.m2ts *.mts *.flv *.3gp *.vob *.m2v *.divx);;All Files (*)";

// Dialog units from the font, as the old platform measured them: a
// horizontal unit is a quarter of the average width of the letters, a
// vertical one an eighth of the line height.
class DialogUnits {
  public:
    explicit DialogUnits(const QFontMetrics& metrics)
        : m_x(metrics.horizontalAdvance(
                  QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
              52.0),
          m_y(metrics.height()) {}
    QRect Rect(const Box& box) const { return {X(box.x), Y(box.y), X(box.width), Y(box.height)}; }
    int X(int units) const { return static_cast<int>(std::lround(units * m_x / 4.0)); }
    int Y(int units) const { return static_cast<int>(std::lround(units * m_y / 8.0)); }

  private:
    double m_x;
    double m_y;
};

QLineEdit* TimeEdit(QWidget* parent, const char* name, double seconds) {
    auto* edit = new QLineEdit(QString::fromStdString(FormatFixed(seconds, 2)), parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

template <typename Label>
Label* Display(Label* label, const char* name, bool centred) {
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    return label;
}

x11::WindowId WindowOf(QWidget* widget) { return static_cast<x11::WindowId>(widget->winId()); }

}  // namespace

CVideoSamplingDlg::CVideoSamplingDlg(const SamplingDialogSetup& setup, x11::Connection& connection,
                                     x11::MessageDispatcher& dispatcher, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_setup(setup),
      m_connection(connection),
      m_dispatcher(dispatcher),
      m_start(Button(this, "start", QStringLiteral("開始"))),
      m_cancel(Button(this, "cancel", QStringLiteral("ｷｬﾝｾﾙ"))),
      m_file(Button(this, "file", QStringLiteral("ファイル"))),
      m_startTime(TimeEdit(this, "startTime", setup.times.start)),
      m_interval(TimeEdit(this, "interval", setup.times.interval)),
      m_endTime(TimeEdit(this, "endTime", setup.times.end)),
      m_path(Display(new NativeTextLabel(&connection, this), "path", false)),
      m_counter(Display(new QLabel(this), "counter", true)),
      m_position(Display(new NativeTextLabel(&connection, this), "position", true)),
      m_progress(new QProgressBar(this)),
      m_frames(Display(new QLabel(this), "frames", true)),
      m_run(*this, SamplingWindows{WindowOf(this), m_path->Window(), m_position->Window()},
            setup.times),
      m_window(WindowOf(this)) {
    setWindowTitle(QStringLiteral("動画サンプリング"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    m_path->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    const DialogUnits units{QFontMetrics(font())};
    setFixedSize(units.X(DIALOG_SIZE.width), units.Y(DIALOG_SIZE.height));
    m_start->setGeometry(units.Rect(START_BUTTON));
    m_cancel->setGeometry(units.Rect(CANCEL_BUTTON));
    m_file->setGeometry(units.Rect(FILE_BUTTON));
    m_startTime->setGeometry(units.Rect(START_EDIT));
    m_interval->setGeometry(units.Rect(INTERVAL_EDIT));
    m_endTime->setGeometry(units.Rect(END_EDIT));
    m_path->setGeometry(units.Rect(PATH_DISPLAY));
    m_counter->setGeometry(units.Rect(COUNTER_DISPLAY));
    m_position->setGeometry(units.Rect(POSITION_DISPLAY));
    m_progress->setGeometry(units.Rect(PROGRESS_BAR));
    m_frames->setGeometry(units.Rect(FRAMES_DISPLAY));
    struct Caption {
        Box box;
        const char* text;
        QLineEdit* edit;
    };
    for (const Caption& caption : {Caption{START_LABEL, "開始時間(秒)", m_startTime},
                                   Caption{INTERVAL_LABEL, "間隔(秒)", m_interval},
                                   Caption{END_LABEL, "終了時間(秒)", m_endTime}}) {
        auto* label = new QLabel(QString::fromUtf8(caption.text), this);
        label->setGeometry(units.Rect(caption.box));
        // The label names its field for assistive technology.
        label->setBuddy(caption.edit);
    }
    // The displays read as their texts; these say what each one is.
    m_path->setAccessibleDescription(QStringLiteral("処理中の動画"));
    m_counter->setAccessibleDescription(QStringLiteral("動画の番号"));
    m_position->setAccessibleDescription(QStringLiteral("位置"));
    m_frames->setAccessibleDescription(QStringLiteral("書き出した静止画"));
    m_start->setDefault(true);

    connect(m_start, &QPushButton::clicked, this, &CVideoSamplingDlg::OnStartStop);
    connect(m_cancel, &QPushButton::clicked, this, &CVideoSamplingDlg::reject);
    connect(m_file, &QPushButton::clicked, this, &CVideoSamplingDlg::OnChooseFiles);
    m_dispatcher.SetMessageHandler(m_window, [this](const x11::Message& message) {
        m_run.OnMessage(message.number, message.wParam, message.lParam);
    });

    SetList(BuildSamplingList(setup.currentFolder, setup.subfolders));
}

CVideoSamplingDlg::~CVideoSamplingDlg() {
    m_dispatcher.SetMessageHandler(m_window, {});
    m_lengths.reset();
}

void CVideoSamplingDlg::reject() { m_run.OnCancel(); }

void CVideoSamplingDlg::OnStartStop() {
    m_run.OnStartStop(m_startTime->text().toStdString(), m_interval->text().toStdString(),
                      m_endTime->text().toStdString());
}

void CVideoSamplingDlg::OnChooseFiles() {
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, QStringLiteral("動画ファイル入力"), QString::fromStdString(m_setup.currentFolder),
        QString::fromLatin1(VIDEO_FILTER));
    if (chosen.isEmpty()) {
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QString& path : chosen) {
        paths.push_back(path.toStdString());
    }
    SetList(SamplingListOf(paths));
}

void CVideoSamplingDlg::SetList(SamplingList list) {
    if (m_run.Busy()) {
        return;
    }
    m_run.SetList(std::move(list));
    std::vector<std::string> paths;
    for (const SamplingEntry& entry : m_run.List()) {
        paths.push_back(entry.path);
    }
    const unsigned generation = ++m_listGeneration;
    m_lengths.reset();
    m_lengths =
        std::make_unique<VideoLengthProbe>(std::move(paths), m_setup.exeDirectory, this,
                                           [this, generation](std::size_t index, double seconds) {
                                               if (generation == m_listGeneration) {
                                                   m_run.SetVideoLength(index, seconds);
                                               }
                                           });
}

bool CVideoSamplingDlg::StartHelper(const CommandLine& line) {
    return StartProgram(m_setup.exeDirectory, line.program, line.tail);
}

std::string CVideoSamplingDlg::HelperPath(const std::string& program) {
    return m_setup.exeDirectory + program;
}

void CVideoSamplingDlg::Post(WindowId target, uint32_t number, uint32_t wParam, uint32_t lParam) {
    x11::PostMessage(m_connection, target, number, wParam, lParam);
}

void CVideoSamplingDlg::ShowPath(const std::string& text) { m_path->SetText(text); }

void CVideoSamplingDlg::ShowCounter(const std::string& text) {
    m_counter->setText(QString::fromStdString(text));
}

void CVideoSamplingDlg::ShowPosition(const std::string& text) { m_position->SetText(text); }

void CVideoSamplingDlg::ShowRunning(bool running) {
    if (running) {
        // The clock the file systems stamp files with.
        clock_gettime(CLOCK_REALTIME_COARSE, &m_runStart);
    }
    m_start->setText(running ? QStringLiteral("中止") : QStringLiteral("開始"));
    m_file->setEnabled(!running);
    m_cancel->setEnabled(!running);
}

void CVideoSamplingDlg::ShowProgress(int permille, int framesWritten) {
    m_progress->setValue(permille);
    m_frames->setText(QStringLiteral("書き出し %1 枚").arg(framesWritten));
}

void CVideoSamplingDlg::MoveToCorner() {
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect desktop = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(desktop.x() + desktop.width() - frame.width(),
         desktop.y() + desktop.height() - frame.height() - 24);
}

// The boxes are opened from the event loop, not inside the run's handlers:
// their own loop delivers the helpers' messages, which must not re-enter the
// run half-way.
void CVideoSamplingDlg::ShowInvalidTimes() {
    QTimer::singleShot(0, this, [this] {
        QMessageBox::warning(this, QStringLiteral("Tofra"), QStringLiteral("値が間違っています!"));
    });
}

void CVideoSamplingDlg::ShowStartFailure(const std::string& programPath) {
    std::fprintf(stderr, "tofra: cannot start %s\n", programPath.c_str());
    QTimer::singleShot(0, this, [this, programPath] {
        QMessageBox::warning(
            this, QStringLiteral("Tofra"),
            QStringLiteral("%1 を起動できません。").arg(QString::fromStdString(programPath)));
    });
}

SamplingRunHost::FrameFile CVideoSamplingDlg::FrameFileState(const std::string& framePath) {
    struct stat status {};
    if (::stat(framePath.c_str(), &status) != 0) {
        return FrameFile::ABSENT;
    }
    const timespec& written = status.st_mtim;
    const bool fromThisRun =
        written.tv_sec > m_runStart.tv_sec ||
        (written.tv_sec == m_runStart.tv_sec && written.tv_nsec >= m_runStart.tv_nsec);
    return fromThisRun ? FrameFile::FROM_THIS_RUN : FrameFile::FROM_BEFORE;
}

void CVideoSamplingDlg::Close(bool ok) { done(ok ? QDialog::Accepted : QDialog::Rejected); }

bool OnVideoSampling(QWidget* window, ViewerContext& context, ViewerMessages& messages) {
    if (!messages.Connected()) {
        std::fprintf(stderr, "tofra: the sampling dialog needs an X display\n");
        return false;
    }
    ViewerSettings& settings = context.viewerSettings;
    const SamplingDialogSetup setup{
        context.currentFolder, context.SubfoldersOn(), context.exeDirectory,
        SamplingTimes{settings.samplingStartSec, settings.samplingIntervalSec,
                      settings.samplingEndSec}};
    CVideoSamplingDlg dialog(setup, *messages.Connection(), *messages.Dispatcher(), window);
    const bool ok = dialog.exec() == QDialog::Accepted;
    settings.samplingStartSec = dialog.Times().start;
    settings.samplingIntervalSec = dialog.Times().interval;
    settings.samplingEndSec = dialog.Times().end;
    return ok;
}

}  // namespace tofra

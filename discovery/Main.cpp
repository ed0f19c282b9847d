/*
 * Runs a one-shot discovery and shows its results. Search resets the shared DeviceTable and sends
 * the query through DiscoverySockets. Each accepted reply datagram then becomes the next table
 * entry and grid row; row r shows DeviceTable[r - 1]. Selecting a row puts that unit in the
 * settings panel, and FormActivate moves the panel into the tool window. Save, Reboot and the web
 * link act on SelectedRow's entry. Timer1 fires one second after FormCreate starts it; it then
 * writes the MAC and IP lists to the hand-off folder and closes the window. Errors from operator
 * actions go to the reporter, and those of the unattended run go to standard error.
 */
#include "Main.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "AccessibleNames.h"
#include "ControlGuards.h"
#include "ErrorReporter.h"
#include "Fonts.h"
#include "GridCellDrawer.h"
#include "HandOffFolder.h"
#include "Info.h"
#include "LinkLabel.h"
#include "Text8.h"
#include "links/DiscoverySockets.h"
#include "protocol/discovery/HandoffFiles.h"
#include "protocol/discovery/ParseReply.h"
#include "protocol/discovery/SettingsWrite.h"
#include "protocol/discovery/VersionText.h"

#ifndef HALVEX_FILE_VERSION
#define HALVEX_FILE_VERSION ""  // no version information: the caption shows none
#endif

namespace halvex {

std::array<Discovery, kDeviceTableSize> DeviceTable;
int32_t DeviceCount = 0;
// While this is 0, SelectedDevice returns null, so Save, Reboot and the web link do nothing until
// a row has been picked.
int32_t SelectedRow = 0;

namespace {

constexpr int kGridColumns = 5;
// Pixel widths, one per column; column 0 only carries the row number.
constexpr int kColumnWidths[kGridColumns] = {3, 62, 84, 73, 64};
constexpr int kDefaultRowHeight = 24;
// Timer1's interval in milliseconds: replies have this long after the query to reach the table.
constexpr int kHandOffTicks = 1000;

// The constructor taking a pointer and a size copies the bytes, so the result does not depend on
// `bytes` staying alive.
QByteArray ToByteArray(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QPixmap MakeLogo(QSize size) {
  QPixmap logo(size);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  QFont font(QStringLiteral("Sans Serif"));
  font.setBold(true);
  // The text fills the height less 6 pixels; for the 28-pixel-high logo label that is a 22-pixel
  // font.
  font.setPixelSize(size.height() - 6);
  painter.setFont(font);
  painter.setPen(QColor(0, 51, 153));
  painter.drawText(logo.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HALVEX"));
  return logo;
}

// Cells get an item on first use; setItem hands the new item to the grid, which deletes it.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  QTableWidgetItem* item = grid->item(row, column);
  if (item == nullptr) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  item->setText(text);
}

QTableWidget* MakeGrid(QWidget* parent) {
  // Two rows: row 0 for the titles and one empty device row, so that cell (1, 1) exists for the
  // current cell below.
  auto* grid = new QTableWidget(2, kGridColumns, parent);
  grid->setObjectName(QStringLiteral("StringGrid1"));
  grid->setGeometry(8, 44, 673, 481);
  grid->setFont(ConsoleFont());
  // Row 0 and column 0 of the table are the grid's fixed cells, so grid row r is table row r.
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  // A zero minimum lets widths below the header's own minimum, such as column 0's 3 pixels, take
  // effect.
  grid->horizontalHeader()->setMinimumSectionSize(0);
  grid->verticalHeader()->setMinimumSectionSize(0);
  grid->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  for (int column = 0; column < kGridColumns; ++column)
    grid->setColumnWidth(column, kColumnWidths[column]);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setWordWrap(false);
  grid->setItemDelegate(new GridCellDrawer(grid));
  const QString headers[] = {QString(), QStringLiteral("Product Name"),
                             QStringLiteral("Description"), QStringLiteral("IP Address"),
                             QStringLiteral("MAC Address")};
  // With the real headers hidden, the titles are ordinary cells of row 0.
  for (int column = 0; column < kGridColumns; ++column) SetCell(grid, 0, column, headers[column]);
  {
    // The first plain cell starts as the current one without counting as a selection.
    const QSignalBlocker quiet(grid);
    grid->setCurrentCell(1, 1);
  }
  return grid;
}

// Hidden lists that only hold the lines of a hand-off file between Timer1Timer and
// WriteHandOffFiles.
QListWidget* MakeLineList(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->hide();
  return list;
}

std::vector<std::string> Lines(const QListWidget* list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i)
    lines.push_back(list->item(i)->text().toLatin1().toStdString());
  return lines;
}

std::filesystem::path FilePath(const QDir& folder, const char* name) {
  // Going through UTF-16 keeps folder names with non-ASCII characters intact when they become a
  // filesystem path.
  return std::filesystem::path(folder.filePath(QString::fromLatin1(name)).toStdU16String());
}

void ReportOnStandardError(const QString& text) {
  std::cerr << "HALVEX: " << text.toLocal8Bit().constData() << '\n';
}

}  // namespace

TMainForm::TMainForm(const QString& handOffFolder, ErrorReporter* reporter)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      handOffFolder_(handOffFolder.isEmpty()
                         ? common::HandOffFolder(QCoreApplication::applicationDirPath())
                         : handOffFolder),
      ownReporter_(reporter == nullptr ? std::make_unique<MessageBoxReporter>() : nullptr),
      reporter_(reporter == nullptr ? ownReporter_.get() : reporter) {
  setObjectName(QStringLiteral("TMainForm"));
  setWindowTitle(QStringLiteral("HALVEX V") +
                 QString::fromStdString(GetVersionText(HALVEX_FILE_VERSION)));
  // The size is fixed, and the window flags give no maximise button.
  setFixedSize(689, 533);
  setFont(FormFont());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(16, 8, 129, 28);
  // The pixmap takes the label's size, so the geometry must be set first.
  Image1->setPixmap(MakeLogo(Image1->size()));

  Bn_Find = new QPushButton(QStringLiteral("Find Devices on Network"), this);
  Bn_Find->setObjectName(QStringLiteral("Bn_Find"));
  Bn_Find->setGeometry(216, 8, 225, 29);
  Bn_Find->setFont(ConsoleFont());

  StringGrid1 = MakeGrid(this);
  Memo1 = MakeLineList(this, "Memo1");
  Memo2 = MakeLineList(this, "Memo2");

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setSingleShot(true);
  // Single-shot: the hand-off happens once per FormCreate.
  Timer1->setInterval(kHandOffTicks);

  // The panel waits hidden here until the tool window takes it.
  Pn_DeviceSettings = new DeviceSettingsPanel(this);
  Pn_DeviceSettings->hide();

  // As a child of the window, the sockets are deleted with it; its constructor already binds the
  // listener.
  sockets_ = new DiscoverySockets(this);
  sockets_->setObjectName(QStringLiteral("DiscoverySockets"));
  NameControls(this);
  common::GuardControls(this);  // the settings panel's labels and list among them

  connect(Bn_Find, &QPushButton::clicked, this, &TMainForm::Bn_FindClick);
  // Moving the current cell (mouse or keys) selects it; a press selects the
  // current cell again, e.g. after a new search has cleared the selection.
  connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    // The row is -1 when the grid has no current cell. The handler takes the column first, hence
    // the swapped arguments.
    if (row >= 0) StringGrid1SelectCell(column, row);
  });
  connect(StringGrid1, &QTableWidget::cellPressed, this,
          [this](int row, int column) { StringGrid1SelectCell(column, row); });
  connect(Pn_DeviceSettings->CB_IPMode, &QComboBox::currentIndexChanged, this,
          &TMainForm::CB_IPModeChange);
  connect(Pn_DeviceSettings->Bn_Save, &QPushButton::clicked, this, &TMainForm::Bn_SaveClick);
  connect(Pn_DeviceSettings->Bn_Reboot, &QPushButton::clicked, this, &TMainForm::Bn_RebootClick);
  connect(Pn_DeviceSettings->Lab_webgui, &LinkLabel::clicked, this, &TMainForm::Lab_webguiClick);
  // Every received datagram, duplicates included, goes through IdUDPServer1UDPRead.
  connect(sockets_, &DiscoverySockets::DatagramReceived, this, &TMainForm::IdUDPServer1UDPRead);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
}

// Defined here, where ErrorReporter is a complete type, so that unique_ptr can delete it.
TMainForm::~TMainForm() = default;

void TMainForm::SetInfoForm(TInfoFrom* infoForm) { infoForm_ = infoForm; }

bool TMainForm::event(QEvent* event) {
  // Each activation re-hosts the panel; the base class still handles the event.
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

void TMainForm::FormCreate() {
  // Unattended: nobody answers a box during the one-second run.
  for (const QString& failure : Search()) ReportOnStandardError(failure);
  // Started after the query has gone out, so the second counts from sending.
  Timer1->start();
}

void TMainForm::FormActivate() {
  // Runs on every activation and every selection; Host leaves an already hosted panel as it is.
  if (infoForm_ != nullptr) infoForm_->Host(Pn_DeviceSettings);
}

void TMainForm::Bn_FindClick() {
  const QStringList failures = Search();
  // All failures, one per line, in a single error message.
  if (!failures.isEmpty()) reporter_->ShowError(failures.join(QLatin1Char('\n')));
}

QStringList TMainForm::Search() {
  // New replies fill the table from entry 0 again. Old grid rows stay until the first reply's
  // AddDeviceRow trims the row count.
  DeviceCount = 0;
  SelectedRow = 0;
  return sockets_->SendQuery(ToByteArray(BuildQuery()));
}

void TMainForm::IdUDPServer1UDPRead(const QByteArray& datagram) {
  // A full table (kDeviceTableSize entries) ignores further replies.
  if (datagram.isEmpty() || DeviceCount >= kDeviceTableSize) return;
  Discovery record;
  // Cleared first, so fields the reply does not set are not left from an earlier use.
  ClearRecord(record);
  const auto* bytes = reinterpret_cast<const uint8_t*>(datagram.constData());
  if (!ParseReply(bytes, std::size_t(datagram.size()), record,
                  [this](const MacBytes& mac) { return IsNewMAC(mac); })) {
    return;
  }
  DeviceTable[DeviceCount] = record;
  AddDeviceRow(record, DeviceCount);
  // Incremented only after AddDeviceRow, which therefore receives the entry's index.
  ++DeviceCount;
}

bool TMainForm::IsNewMAC(const MacBytes& mac) const {
  // Only entries 0 to DeviceCount - 1 count. Right after a search DeviceCount is 0, so every MAC
  // is new again.
  for (int i = 0; i < DeviceCount; ++i) {
    if (DeviceTable[i].MAC == mac) return false;
  }
  return true;
}

void TMainForm::AddDeviceRow(const Discovery& record, int index) {
  {
    // Dropping rows may move the current cell; that is no selection by the operator.
    const QSignalBlocker quiet(StringGrid1);
    // Title row plus index + 1 device rows: index 0 gives 2 rows with the unit in row 1. On the
    // first reply of a new search this also drops the previous search's extra rows.
    StringGrid1->setRowCount(index + 2);
  }
  const int row = index + 1;
  SetCell(StringGrid1, row, 0, QString::number(row));
  SetCell(StringGrid1, row, 1, Text8(record.ProductName));
  SetCell(StringGrid1, row, 2, Text8(record.Description));
  SetCell(StringGrid1, row, 3, Text8(record.IPAddress));
  SetCell(StringGrid1, row, 4, Text8(record.MACText));
}

void TMainForm::StringGrid1SelectCell(int /*column*/, int row) {
  // Row 0 holds the titles; rows 1 to kDeviceTableSize map to entries 0 to kDeviceTableSize - 1.
  if (row < 1 || row > kDeviceTableSize) return;
  if (infoForm_ != nullptr) {
    FormActivate();  // a minimised main window may never have been activated
    // A visible tool window is only brought to the front; a hidden one is shown.
    if (infoForm_->isVisible()) {
      infoForm_->raise();
    } else {
      infoForm_->show();
    }
  }
  ShowDevice(DeviceTable[row - 1]);
  SelectedRow = row;
}

void TMainForm::ShowDevice(const Discovery& record) { Pn_DeviceSettings->ShowRecord(record); }

void TMainForm::CB_IPModeChange() {
  // Index 0 enables the address, mask and gateway edits; any other index disables them.
  Pn_DeviceSettings->SetStaticAddressEditsEnabled(Pn_DeviceSettings->CB_IPMode->currentIndex() ==
                                                  0);
}

Discovery* TMainForm::SelectedDevice() const {
  if (SelectedRow < 1 || SelectedRow > kDeviceTableSize) return nullptr;
  // A pointer into the shared table, so Bn_SaveClick can update the entry in place.
  return &DeviceTable[SelectedRow - 1];
}

bool TMainForm::SendToUnits(const Bytes& datagram) {
  QString error;
  // True as soon as one copy went out on any interface; otherwise every failure text is shown.
  if (sockets_->SendToGroup(ToByteArray(datagram), error)) return true;
  reporter_->ShowError(error);
  return false;
}

void TMainForm::Bn_SaveClick() {
  Discovery* device = SelectedDevice();
  if (device == nullptr) return;
  // Combines the stored record with what the operator typed. When `ok` is false nothing is sent
  // and the record stays unchanged.
  const SettingsWrite write = BuildSettingsWrite(*device, Pn_DeviceSettings->Values());
  if (!write.ok) {
    reporter_->ShowError(QString::fromUtf8(write.error.data(), qsizetype(write.error.size())));
    return;
  }
  // The record changes only once the unit can have received the change.
  if (SendToUnits(write.datagram)) *device = write.updated;
}

void TMainForm::Bn_RebootClick() {
  // Addressed by the unit's MAC. The result is not used because SendToUnits already reports a
  // failure.
  if (const Discovery* device = SelectedDevice()) SendToUnits(BuildReboot(device->MAC));
}

void TMainForm::Lab_webguiClick() {
  const Discovery* device = SelectedDevice();
  if (device == nullptr) return;
  const std::string address = WebGuiAddress(*device);
  // An empty address means there is no page to open, and nothing happens.
  if (!address.empty()) QDesktopServices::openUrl(QUrl(Text8(address)));
}

bool TMainForm::WriteHandOffFiles() {
  const QDir folder(handOffFolder_);
  std::string error;
  if (WriteFileSet(
          {{FilePath(folder, "MAC.txt"), Lines(Memo1)}, {FilePath(folder, "IP.txt"), Lines(Memo2)}},
          error)) {
    return true;
  }
  ReportOnStandardError(QString::fromStdString(error));  // names the file and the reason
  return false;
}

void TMainForm::Timer1Timer() {
  Memo1->clear();
  Memo2->clear();
  // Both lists are filled in table order, so line i of MAC.txt and line i of IP.txt describe the
  // same unit.
  for (int i = 0; i < DeviceCount; ++i) {
    Memo1->addItem(Text8(DeviceTable[i].MACText));
    Memo2->addItem(Text8(HandOffIpLine(DeviceTable[i].IPAddress)));
  }
  // One write of the pair: it replaces the files of an earlier run as a whole, or,
  // when it fails, leaves no new file at all.
  handOffWritten_ = WriteHandOffFiles();
  Timer1->stop();
  // Closing the main window ends app.exec, because the tool window does not keep the program
  // running.
  close();
}

}  // namespace halvex

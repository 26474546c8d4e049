/*
 * Shows and edits the current lot's label picture through a field data link. ShowField redraws the
 * box and sets the two buttons whenever the link reports a change of data, of active state or of
 * editing state. A picture file, either chosen in the file dialog or dropped on the box, goes
 * through StoreFile. StoreFile checks CanStore, turns the file into label bytes, puts the dataset
 * into edit and writes the field, and this write in turn makes the link call ShowField. TLabelView
 * keeps the decoded image and a scaled pixmap of it that is reused while the box keeps its size.
 */
#include "label_box.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>
#include <string_view>

#include "data/dataset.h"
#include "data/field.h"
#include "error_handler.h"
#include "file_choice.h"
#include "label_picture.h"
#include "text_convert.h"

namespace talvesco {

// The picture, whole and centred, scaled down to fit; a caption where there
// is none.
class TLabelView : public QFrame {
 public:
  explicit TLabelView(QWidget* parent) : QFrame(parent) {
    setObjectName("LabelView");
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(150, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

  const QImage& Picture() const { return picture_; }
  // Clearing the cached pixmap makes the next paint scale the new picture, even one of the same
  // size as the last.
  void Show(QImage picture, const QString& caption) {
    picture_ = std::move(picture);
    caption_ = caption;
    scaled_ = {};
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The picture or caption is drawn with a 4-pixel margin inside the frame.
    const QRect area = contentsRect().adjusted(4, 4, -4, -4);
    if (picture_.isNull()) {
      painter.setPen(palette().color(QPalette::PlaceholderText));
      painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption_);
      return;
    }
    // Scaled once for each size of the box rather than at every paint.
    QSize fitted = picture_.size();
    // The picture is only ever scaled down, keeping its aspect ratio. For example, an 800×400
    // picture in a 200×200 area is drawn at 200×100, while a 100×50 picture is drawn at its own
    // size.
    if (fitted.width() > area.width() || fitted.height() > area.height())
      fitted.scale(area.size(), Qt::KeepAspectRatio);
    // The cache is checked by size alone, so a paint with the same fitted size reuses the pixmap
    // instead of scaling again.
    if (scaled_.size() != fitted)
      scaled_ = QPixmap::fromImage(
          picture_.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QRect target(QPoint(), fitted);
    target.moveCenter(area.center());
    painter.drawPixmap(target, scaled_);
  }

 private:
  QImage picture_;
  QString caption_;
  QPixmap scaled_;
};

namespace {

// The one local file that a drag carries; empty for anything else.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  // A drag of several files, or of a URL that is not a local file, gives an empty path and so is
  // refused.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

// The file dialog's filter: every picture format Qt reads, then any file.
QString PictureFilter() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << "*." + QString::fromLatin1(format);
  return QString::fromUtf8("Immagini (%1);;Tutti i file (*)").arg(patterns.join(' '));
}

QString PictureFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The home folder is used when the user's pictures folder does not exist.
  return QDir(pictures).exists() ? pictures : QDir::homePath();
}

}  // namespace

TLabelBox::TLabelBox(QWidget* parent) : QWidget(parent), name_(*this) {
  setAcceptDrops(true);
  view_ = new TLabelView(this);
  view_->setToolTip(QString::fromUtf8("Trascinare qui l'immagine dell'etichetta"));
  ChooseButton = new QPushButton(QString::fromUtf8("Scegli &etichetta..."), this);
  ChooseButton->setObjectName("ChooseLabelButton");
  RemoveButton = new QPushButton(QString::fromUtf8("&Togli etichetta"), this);
  RemoveButton->setObjectName("RemoveLabelButton");
  // In a dialog, Enter in a field must not open the file dialog.
  ChooseButton->setAutoDefault(false);
  RemoveButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ChooseButton);
  buttons->addWidget(RemoveButton);
  auto* caption = new QLabel(QString::fromUtf8("Etichetta"), this);
  caption->setObjectName("LabelCaption");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(caption);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  connect(ChooseButton, &QPushButton::clicked, this, [this] { ChooseClick(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveLabel(); });

  link_.setControl(&name_);
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnActiveChange = [this] { ShowField(); };
  link_.OnEditingChange = [this] { ShowField(); };
  // The first call sets the buttons and the caption before any data source is set.
  ShowField();
}

TLabelBox::~TLabelBox() = default;

void TLabelBox::setDataSource(ruduv::TDataSource* source) {
  // Setting the same source again does nothing and does not redraw.
  if (source == link_.DataSource()) return;
  link_.setDataSource(source);
  ShowField();
}

QString TLabelBox::DataField() const {
  return ToQString(link_.FieldName());
}

void TLabelBox::setDataField(const QString& name) {
  link_.setFieldName(ToCp1252(name));
  ShowField();
}

QImage TLabelBox::Picture() const {
  return view_->Picture();
}

bool TLabelBox::CanStore() const {
  const ruduv::TDataSet* lots = link_.DataSet();
  // A lot being inserted can take a label even while the dataset is still empty; in any other
  // state there must be a record.
  return link_.Active() && link_.CanModify() && lots != nullptr &&
         (lots->State() == ruduv::dsInsert || !lots->IsEmpty());
}

void TLabelBox::ShowField() {
  const ruduv::TField* field = link_.Active() ? link_.Field() : nullptr;
  const bool lot = field != nullptr && !field->DataSet()->IsEmpty();
  const std::string bytes = lot ? field->AsString() : std::string();
  ChooseButton->setEnabled(CanStore());
  // "Togli etichetta" is enabled only when there is a label to remove.
  RemoveButton->setEnabled(CanStore() && !bytes.empty());
  const QByteArray label(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Only a non-empty label equal to the last one shown skips decoding. An empty field always goes
  // on, so the caption can change between "Nessuna etichetta" and nothing as a lot appears or
  // disappears.
  if (!label.isEmpty() && label == shown_) return;
  shown_ = label;
  QImage picture;
  QString caption;
  if (label.isEmpty())
    caption = lot ? QString::fromUtf8("Nessuna etichetta") : QString();
  else if (!picture.loadFromData(label))
    caption = QString::fromUtf8("L'etichetta salvata non si può leggere");
  view_->Show(std::move(picture), caption);
}

bool TLabelBox::StoreFile(const QString& path) {
  bool stored = false;
  // A runtime_error thrown inside Guarded is reported as the refusal, and stored stays false.
  Guarded([&] {
    if (!CanStore()) {
      QApplication::beep();
      return;
    }
    QString error;
    const std::optional<QByteArray> label = LabelFromFile(path, error);
    if (!label) throw std::runtime_error(error.toStdString());
    // If the dataset cannot be put into edit, nothing is written and false is returned.
    if (!link_.Edit()) return;
    link_.Field()->setAsString(std::string_view(label->constData(), label->size()));
    stored = true;
  });
  return stored;
}

void TLabelBox::RemoveLabel() {
  Guarded([&] {
    // A label that is already null is left alone, so the lot does not go into edit state for
    // nothing.
    if (!CanStore() || link_.Field()->IsNull() || !link_.Edit()) return;
    link_.Field()->setAsString({});
  });
}

void TLabelBox::ChooseClick() {
  const QString path =
      ChooseFile(window(), TFileAccess::Read, QString::fromUtf8("Etichetta del vino"),
                 PictureFolder(), PictureFilter());
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) StoreFile(path);
}

void TLabelBox::dragEnterEvent(QDragEnterEvent* event) {
  // A drag is accepted only when a label can be stored and the drag carries exactly one local
  // file.
  if (CanStore() && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TLabelBox::dragMoveEvent(QDragMoveEvent* event) {
  if (CanStore() && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TLabelBox::dropEvent(QDropEvent* event) {
  const QString path = DraggedFile(event->mimeData());
  // Both conditions are checked again at the drop, because the lot may have changed since the drag
  // entered the box.
  if (path.isEmpty() || !CanStore()) return;
  event->acceptProposedAction();
  // Stored once the drop is over: a refusal's box would otherwise keep the
  // program the file came from waiting for the drop to end.
  QMetaObject::invokeMethod(
      this, [this, path] { StoreFile(path); }, Qt::QueuedConnection);
}

}  // namespace talvesco

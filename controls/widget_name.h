// TWidgetName: the ruduv::TComponent that stands for a control in the engine's
// errors ("DBEdit1: Field 'X' not found"). Its name follows the widget's
// objectName.
#pragma once

#include <QObject>

#include "data/component.h"

namespace talvesco {

class TWidgetName : public ruduv::TComponent {
 public:
  // `widget` outlives this object (it is a member of the widget).
  explicit TWidgetName(QObject& widget);
};

}  // namespace talvesco

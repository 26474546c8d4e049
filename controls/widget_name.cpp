/*
 * Keeps a ruduv::TComponent name equal to a widget's objectName, converted with ToCp1252.
 */
#include "widget_name.h"

#include "text_convert.h"

namespace talvesco {

TWidgetName::TWidgetName(QObject& widget) : ruduv::TComponent(ToCp1252(widget.objectName())) {
  QObject::connect(&widget, &QObject::objectNameChanged, &widget,
                   [this](const QString& name) { setName(ToCp1252(name)); });
}

}  // namespace talvesco

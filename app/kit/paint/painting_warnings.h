#pragma once
// Qt's warnings that say a widget was not painted as meant (two painters on
// one device, a painter that never began, a repaint from inside a paint). The
// test programs and the gallery treat each as a fault.
#include <QRegularExpression>
#include <QString>

const QRegularExpression& paintingWarningPattern();
bool isPaintingWarning(const QString& message);

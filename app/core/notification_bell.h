#pragma once
// The top bar's notifications bell with its unread-count badge.
#include <QString>
#include <QWidget>
#include <functional>

// The badge's text for `count` unread notifications: "۹۹+" from 100, else
// the count in Persian digits.
QString notificationBadgeText(int count);

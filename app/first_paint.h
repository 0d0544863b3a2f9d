#pragma once

#include <functional>

class QWidget;

// Runs task once, after the first paint of window has been handled (never
// within it): work that must not delay the window showing its form.
void after_first_paint(QWidget *window, std::function<void()> task);

#pragma once

class QWidget;

// Gives every field, list and button of the main window the name a screen
// reader says and desktop automation finds it by: the Chinese label beside
// it ("被询问人姓名", "笔录内容1 问"). Buttons are named by their caption.
void name_controls(QWidget *window);

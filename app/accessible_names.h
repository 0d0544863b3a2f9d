#pragma once

class QLabel;
class QWidget;

// Gives every field, list and button of the main window the name a screen
// reader says and desktop automation finds it by: the Chinese label beside
// it ("被询问人姓名", "笔录内容1 问"). Buttons are named by their caption.
// Drop-downs say their label and their value ("性别", "男"); labels that show
// a value (the recording time, the status line) say what they show.
void name_controls(QWidget *window);

// A label that shows a changing value: its accessible name says what the
// value is, its text is its value and, once shown on screen, also its
// accessible description (a change of description is announced).
void expose_value(QLabel *label);

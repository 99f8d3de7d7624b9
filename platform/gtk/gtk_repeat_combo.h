// BGM_Repeat on GTK: a combo box with an edit field whose list opens below it as a scrolled list
// of a few rows in the dialog's font (GTK's own combo opens a menu as tall as all its entries).
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace veloria {

class GtkRepeatCombo {
 public:
  // The field and its arrow button, sized to width x height pixels; the list shows visibleRows.
  GtkRepeatCombo(int width, int height, int visibleRows);
  ~GtkRepeatCombo();
  GtkRepeatCombo(const GtkRepeatCombo&) = delete;
  GtkRepeatCombo& operator=(const GtkRepeatCombo&) = delete;

  GtkWidget* widget() const { return box_; }
  void SetEnabled(bool enabled);
  void SetText(const std::string& text);
  std::string Text() const;
  void AddEntry(const std::string& text);
  // The open list's window, or null while it is closed (for tests and the end of the dialog).
  GtkWidget* list() const { return open_ ? popup_ : nullptr; }
  void Close();

 private:
  void Open();
  static void OnArrowClicked(GtkButton*, gpointer self);
  static void OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer self);
  static gboolean OnPopupPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnPopupKey(GtkWidget*, GdkEventKey* event, gpointer self);
  void Choose(GtkTreePath* path);

  int visibleRows_;
  GtkWidget* box_ = nullptr;
  GtkWidget* entry_ = nullptr;
  GtkWidget* arrow_ = nullptr;
  GtkWidget* popup_ = nullptr;
  GtkWidget* scroller_ = nullptr;
  GtkWidget* view_ = nullptr;
  GtkListStore* entries_ = nullptr;
  bool open_ = false;
};

}  // namespace veloria

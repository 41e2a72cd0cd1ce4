#pragma once
// The main window's file-save dialog as a component: it holds the title, the
// proposed file name and the filter ("files GPX|*.gpx"); the window hands it
// to UserDialogs, which runs the real dialog. Its title is a window property
// that catalogues translate.

#include <QObject>
#include <QString>

class TSaveDialog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString title READ Title WRITE SetTitle)
  Q_PROPERTY(QString fileName READ FileName WRITE SetFileName)
  Q_PROPERTY(QString filter READ Filter WRITE SetFilter)

 public:
  using QObject::QObject;

  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& fileName) { fileName_ = fileName; }
  QString Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }

  // "files GPX|*.gpx" -> "files GPX (*.gpx)"; pairs are joined with ";;".
  static QString QtFilter(const QString& filter);

  // The extension of the filter's first pattern, without the dot: "gpx" for
  // "files GPX|*.gpx"; empty when that pattern names no extension ("*").
  QString DefaultExtension() const;

  // path with "." + extension added when its file name has no extension at
  // all (no dot); any other path, and an empty extension, leave it as it is.
  static QString WithExtension(const QString& path, const QString& extension);

 private:
  QString title_;
  QString fileName_;
  QString filter_;
};

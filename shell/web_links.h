#pragma once

#include <QList>
#include <QString>

// The fixed web addresses of the menus; not read from any file.
namespace shell {

struct WebLink
{
    QString caption; // the menu entry
    QString url;
};

inline constexpr int province_count = 22;

// The one table: the 22 provinces of "公安网络(全国)" in menu order, then the
// two input-method download pages of "工具", then the home page of "帮助".
const QList<WebLink> &web_links();

// Province 0..21 in menu order; an empty link outside that range.
WebLink province_link(int index);
WebLink sogou_pinyin_link();
WebLink jidian_wubi_link();
WebLink home_page_link();

// The menu entries: hand the link's address to the browser.
bool open_province_site(int index);
bool open_sogou_pinyin_download();
bool open_jidian_wubi_download();
bool open_home_page();

} // namespace shell

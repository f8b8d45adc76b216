<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ColourCommands</name>
    <message>
        <source>設定ファイル %1 を読み込めませんでした。%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 は、シフト JIS（コードページ 932）のテキストではありません。画面で開いて保存し直してから、もう一度実行してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 の %2 行目「%3」を読み込めません。画面で開いて直すか保存し直してから、もう一度実行してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 はまだないため、既定の設定のコントラスト比です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 のコントラスト比です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 ／ %3 %4：%5（%6）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    →「%1」の明るさを %2 にすると %3 になります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すべての組み合わせが目安を満たしています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 組が目安に届きません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>システムの色は、画面を使わずに Qt の既定のパレットで調べました。デスクトップのテーマによって、画面での色は変わります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を %1 に書き出せませんでした。%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 はまだないため、既定の配色を %2 に書き出しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 の配色を %2 に書き出しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色のファイル %1 を読み込めませんでした。%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 は配色のファイルとして読めません。
%2
設定ファイルは変えていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルは変えていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルのデータベースの接続文字列にパスワードが書かれています。パスワードは ~/.pgpass などに移し、画面で接続文字列から消して保存してから、もう一度実行してください。設定ファイルは変えていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 は、読み込んだ後にほかのプログラムによって変更されました。もう一度実行してください。設定ファイルは変えていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルのフォルダー %1 を作れませんでした。%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定「%1」の値が env.ini に保存できない形になっています。画面で開いて直してから、もう一度実行してください。設定ファイルは変えていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル %1 に書き込めませんでした。%2 設定ファイルは元のままです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色 %1 を設定ファイル %2 に読み込みました。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColourWords</name>
    <message>
        <source>全体＞背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞見出し＞背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞見出し＞文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞見出し＞影</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞他ユーザデータ＞文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞グリッド</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダー部＞グリッド</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダー部＞曜日文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダー部＞日付文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>詳細部＞データ背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全体＞タイトル文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞自分のデータ＞文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞当日のデータ＞背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部＞当日のデータ＞文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>詳細部の文字（設定ではなく、デスクトップのボタンの文字色）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>システムの色 %1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読みやすい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>見分けやすい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読みにくい、%1 以上が目安</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>見分けにくい、%1 以上が目安</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8 として読めないバイトがあります。配色のファイルは UTF-8 で保存します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 行目が「%1」ではないため、配色のファイルではありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「キー=値」の形になっていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キー「%1」は配色にはありません。配色に書けるのは 14 の色と MyBold、Grid3D だけです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キー「%1」が 2 度目です。それぞれのキーは 1 度だけ書きます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」の色は #RRGGBB（16 進 6 桁）か system:番号（0～255）で書きます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」の値は 0、1、2 のいずれかです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが %1 行目で終わっていて、「%2」の行がありません。途中で切れていないか確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 行目：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが大きすぎます（%1 KB まで）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通常のファイルではありません（名前付きパイプやデバイスなど）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほかのユーザーが作ったシンボリックリンクなので、たどりませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルは読み取り専用です。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>使えるオプションは「%1 --help」で表示できます。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オプション「%1」はありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オプション「--folder」の後にフォルダーを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引数「%1」は使えません。フォルダーは「--folder フォルダー」で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面（ディスプレイ）がありません。DISPLAY が設定されていないため、ウィンドウを開けません。デスクトップの端末から起動してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスプレイ「%1」に接続できないため、ウィンドウを開けません。デスクトップが動いていて、DISPLAY が正しいか確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>引数「%1」に UTF-8 として読めないバイトがあります。名前が UTF-8 でないフォルダーやファイルは扱えません。UTF-8 の名前に変えてから指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>環境変数 QT_QPA_PLATFORM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qt のプラットフォーム「%1」はありません（%2 の値）。%2 をやめて起動し直すか、使えるもの（%3）のどれかにしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「--copy-database」の後に、予定表のファイルとサーバーの接続文字列を指定してください（サーバーからファイルへは、接続文字列、ファイルの順）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オプション「%1」の後に配色のファイルを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「--copy-database」「--check-contrast」「--export-colours」「--import-colours」は、一度に一つだけ指定できます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方：%1 [--folder フォルダー]
        %1 --copy-database ファイル 接続文字列
        %1 --copy-database 接続文字列 ファイル
        %1 [--folder フォルダー] --check-contrast
        %1 [--folder フォルダー] --export-colours ファイル
        %1 [--folder フォルダー] --import-colours ファイル
Dravolin の設定ファイル env.ini の色とオプションを編集します。

オプション：
  --folder フォルダー  env.ini をこのフォルダーから読み込み、このフォルダーに保存します。
                       指定しないときは、インストールしたプログラムなら自分の
                       $XDG_CONFIG_HOME/dravolin（既定は ~/.config/dravolin）に
                       保存し、それまでは管理者の既定の設定（/etc/xdg/dravolin）
                       を読みます。管理者はその既定の設定を編集します。
                       インストールしていないプログラムは、書き込めれば
                       プログラムのフォルダーを使います。
  --copy-database ファイル 接続文字列
                       予定表のファイル（「作成」で作ったもの）の行をすべて、
                       接続文字列のサーバーのデータベースにコピーします。
                       テーブルはコピーの中で作ります。画面は使いません。
  --copy-database 接続文字列 ファイル
                       サーバーの予定表のデータベースを、新しいファイルに
                       コピーします。すでにあるファイルには書きません。
  --check-contrast     env.ini の文字と線が背景に対して読みやすいか、
                       コントラスト比の表を表示します。すべて目安を満たせば
                       終了コード 0、満たさない組があれば 1 です。
  --export-colours ファイル
                       env.ini の配色（14 の色と太字・3D）を配色のファイルに
                       書き出します。
  --import-colours ファイル
                       配色のファイルの配色を env.ini に読み込みます。
                       ほかの設定は変えません。画面は使いません。
  -h, --help           この説明を表示して終了します。
  -v, --version        バージョンを表示して終了します。
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CopyCommand</name>
    <message>
        <source>サーバーのデータベースは変更していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続文字列にパスワードが含まれています。パスワードは ~/.pgpass かサービスファイルに書いてください。サーバーには接続していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続文字列にデータベース名がありません。
postgresql://ユーザ名@ホスト名/データベース名 のように、コピー先のデータベースの名前も指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーがパスワードを求めましたが、~/.pgpass にもサービスファイルにも見つかりません。どちらかに書いてから、もう一度実行してください。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
コピーできるのは、予定表のテーブルがまだないデータベースだけです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーのデータベースにコピーできませんでした。
%1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>予定表のファイル「%1」を読めません。
%2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」は予定表のデータベースではありません（%2）。
「作成」で作ったファイルを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルのテーブル %1 の行（%2）が、サーバーの規則 %3 に反します（%4、SQLSTATE %5）。
ファイルのこの行を直してから、もう一度実行してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」はサーバーの接続文字列ではありません。
postgresql://ユーザ名@ホスト名/データベース名 のように指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 / %2 行をコピーしました…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」の %2 行をサーバーのデータベースにコピーしました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じコマンドをもう一度実行すると、このデータベースにコピーします。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コピーを中断しました。サーバーでの処理を取り消して元に戻し、このコピーで作ったデータベースがあれば削除しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コピーを中断しました。サーバーでの処理は取り消しましたが、このコピーで作ったデータベースを削除できませんでした。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルは作成していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」はすでにあります。コピー先には、まだないファイルの名前を指定してください。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル「%1」を作成できません。
%2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダーがあって書き込めることを確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーのデータベースに、予定表のデータベースがありません（%1）。
「作成」か --copy-database で作ったデータベースを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーのテーブル %1 の行（%2）が、ファイルの規則に反します（%3）。
サーバーのこの行を直してから、もう一度実行してください。
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コピーを中断しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーのデータベースにコピーできませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーのデータベースをファイルにコピーできませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーのデータベースの %1 行を「%2」にコピーしました。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditMenus</name>
    <message>
        <source>元に戻す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>既定の色に戻す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み込んだ色に戻す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色をコピー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色を貼り付け</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すべて既定に戻す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すべて読み込み時に戻す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリップボードの色は今の色と同じです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリップボードに文字がありません。色は「#FF8000」のような形でコピーしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」は色の値ではありません。数値は env.ini の色の値（0～16777215、システムカラーは負の値）にしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」は色ではありません。「#FF8000」「FF8000」、env.ini の数値、システムカラーの名前のどれかを貼り付けてください。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>データ表示方法</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続するデータベースのパス\ファイル名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>詳細部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダー部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右ボタン：書式設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>詳細サンプルデータ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色の設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  動作設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[UserName] xxxx [SystemDate&amp;&amp;Time] xxxx xx</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>壁紙吸着の禁止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自分のデータだけ表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参照</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データ背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>グリッド</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日付文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>曜日文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自動</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>見出し</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>他ユーザデータ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自分のデータ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当日のデータ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>影</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>タイトル文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール一覧のプレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダーのプレビュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区切り線</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定箇所の印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルのパスまたは接続文字列</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当日データ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5分後</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自分のデータ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1日後</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>火</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>他人のデータ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2日後</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Swatch</name>
    <message>
        <source>%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み込み時：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1。%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>スクロールバー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>デスクトップ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アクティブタイトル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非アクティブタイトル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>メニュー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ウィンドウ背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ウィンドウ枠</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>メニュー文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ウィンドウ文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>タイトル文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アクティブ境界</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非アクティブ境界</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アプリケーション作業域</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>強調表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>強調表示文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ボタン表面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ボタン影</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>淡色文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ボタン文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>非アクティブタイトル文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ボタン強調</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ボタン濃い影</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ボタン明るい面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヒント文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヒント背景</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dravolin 設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中のプログラムが見つかりません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中のプログラムに接続できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中のプログラムに送信できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中のプログラムから応答がありませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中のプログラムから予期しない応答がありました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中の設定ウィンドウを前面に表示できませんでした。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>応答しない設定ウィンドウがあれば終了させてから、もう一度起動してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自分だけが使えるフォルダー「%1」を用意できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このフォルダーが自分の所有で、ほかのユーザーが使えない設定になっているか確認してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダー「%1」にロックファイルを作成できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダーの空き容量とアクセス権を確認してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じ設定ウィンドウがすでに開いているか確かめられません。
%1
%2
このまま続けられますが、同じ設定ウィンドウを二つ開かないようにしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アクセスが許可されていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読み取り専用のドライブです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーが見つかりません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>パスの途中にフォルダーではなくファイルがあります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じ名前のフォルダーがあります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同じ名前のファイルがすでにあります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの使用量が上限を超えました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが大きすぎます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイル名またはパスが長すぎます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ディスクの読み書きに失敗しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほかのプログラムが使用中です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースファイルを開けません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>システムカラー：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ユーザー名かパスワードが違います。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーがこのユーザーの接続を許可していません（ユーザーがないか、接続の設定にありません）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定したデータベースがサーバーにありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このユーザーには、データベースかテーブルを作成する権限がありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーが起動中か停止中のため、接続できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーへの接続数が上限に達しています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーに接続できません。サーバーが動いていないか、ホスト名かポート番号が違います。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>濃い灰色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>薄い灰色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>白</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>赤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暗い赤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>橙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>茶色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリーム色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オリーブ色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黄緑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>緑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>深緑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>青緑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>青</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>紺</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>赤紫</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>紫</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>桃色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>メイン画面全体の背景の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール一覧の見出しの背景の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール一覧の見出しの文字の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール一覧の見出しの影の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほかのユーザーの予定の文字の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュール一覧の罫線の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダーの罫線の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダーの曜日の文字の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダーの日付の文字の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>詳細欄の背景の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>タイトル行の文字の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自分の予定の文字の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今日の予定の行の背景の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今日の予定の行の文字の色です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーの証明書を確認できないため、接続しませんでした。
サーバーの証明書、sslrootcert で指定したルート証明書のファイル、ホスト名が正しいか確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定したデータベース「%1」にはテーブル %2 がすでに存在します。
データベースは変更していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定したデータベース「%1」には %2 がすでに存在しますが、別のユーザーのものか、定義が異なるため使えません。
データベースは変更していません。管理者に確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中の設定ウィンドウを前面に表示できませんでした。
起動中のプログラムと連絡するためのソケット「%1」の場所に、ソケットではないもの（フォルダーやファイル）があります。
設定ウィンドウをすべて閉じてからそれを削除し、もう一度起動してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動中の設定ウィンドウを前面に表示できませんでした。
起動中のプログラムと連絡するためのソケットの名前「%1」を、ほかのユーザーのプログラムが使っています。この名前には接続しませんでした。
設定ウィンドウがすでに開いていれば、それを使ってください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>あとから起動したときにこの設定ウィンドウを前面に表示するためのソケットを用意できませんでした。
%1
このまま使えますが、もう一度起動しても、このウィンドウは前面に表示されません。この設定ウィンドウを使い終えてから起動し直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット「%1」の名前が、ほかのユーザーのプログラムやソケットではないもの（フォルダーなど）に使われています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット「%1」を作成できませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほかのプログラムがこのデータベースを変更中のため、その処理が終わるのを待ちきれませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーの処理が時間内に終わりませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーが時間内に応答しませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定したデータベース「%1」で、テーブルを作成するスキーマ「%2」はロール %3 のものです。そこに作成すると、ロール %3 がテーブルを削除したり置き換えたりできるため、作成しませんでした。
データベースは変更していません。
ロール %3 か管理者にスキーマ「%2」の所有者をこのユーザーに変えてもらうか、接続文字列に %4（URI では %5）を加えて public に作成してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定したデータベース「%1」はすでに存在します。ほかのプログラムが同時に作成しました。
データベースは変更していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>この作成で作ったデータベース「%1」は削除できなかったため、空のまま残っています。
%2不要なら、DROP DATABASE %3; で削除してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続文字列の %1 が長すぎるため、サーバーに接続しませんでした。サーバーが接続の最初に受け取る設定は、合わせて %2 バイトまでです。
%1 を短くしてください。

データベースは作成していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>パスワードファイル「%1」は、ほかのユーザーも読み書きできる設定のため使われませんでした。
使うには、chmod 600 %1 で自分だけが読み書きできるようにしてください（0600 以下）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーは接続を受け付けましたが、接続文字列の target_session_attrs の条件に合うサーバーがありませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（サーバーは応答しましたが、接続できなかった原因はこのプログラムには分かりません。上はサーバーか libpq のメッセージのままです。）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーが、このユーザーに接続の設定を許可していません（options で指定したロールやパラメーター、データベースへの接続の権限など）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サービスファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ルート証明書のファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>証明書失効リストのファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>証明書失効リストのフォルダーにあるファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>証明書失効リストのフォルダー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クライアント証明書のファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クライアント証明書の秘密鍵のファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>パスワードファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダーではありません（名前付きパイプやデバイスなど）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通常のファイルではありません（名前付きパイプやデバイスなど）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルではなくフォルダーです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダーではなくファイルです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大きすぎます（%1 KB を超えています）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほかのユーザーが作ったシンボリックリンクです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このファイルを通常のサービスファイルに置き換えるか、環境変数 PGSERVICEFILE で別のファイルを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このファイルを置き換えるか、環境変数 %1 で別のファイルを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このファイルを置き換えるか、サービス「%1」の %2 で別のファイルを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ここは、指定がないときに libpq が読む場所です。このファイルを置き換えるか、接続文字列の %1 で別のファイルを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このファイルを置き換えるか、接続文字列の %1 で別のファイルを指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1「%2」を読みませんでした。%3
%4

データベースは作成していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ユーザー名「%1」は %2 バイトあり、サーバーが受け取る名前の上限 %3 バイトを超えています。サーバーは先頭の %3 バイトだけを読み、別のユーザーとして接続するおそれがあるため、接続しませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベース名「%1」は %2 バイトあり、サーバーが受け取る名前の上限 %3 バイトを超えています。サーバーは先頭の %3 バイトだけを読み、別のデータベースに接続するおそれがあるため、接続しませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
%1 バイト以内の名前にしてください（UTF-8 では、日本語は 1 文字 3 バイトです）。

データベースは作成していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日本語を表示できるフォントがないため、この画面の文字は四角などで表示され、読めません。
日本語のフォントをインストールしてから、起動し直してください。Debian や Ubuntu ではパッケージ fonts-ipafont-gothic です（ほかの日本語フォントでもかまいません）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No font that can show Japanese is installed, so the captions of this window are drawn as boxes. Install a Japanese font, then start the program again: on Debian and Ubuntu the package fonts-ipafont-gothic (any other Japanese font will do as well).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続先のサーバーはスタンバイ（読み取り専用）のため、作成できません。
複数のホストを指定しているなら、接続文字列に target_session_attrs=read-write を加えてください。書き込めるサーバーに接続します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースの文字コードが UTF8 ではありません。予定表のデータベースは UTF8 でなければなりません。
CREATE DATABASE 名前 TEMPLATE template0 ENCODING &apos;UTF8&apos;; で作ったデータベースを指定するか、まだないデータベースの名前を指定してください（UTF8 で作成します）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このユーザーには、データベースのスキーマにテーブルを作成する権限がありません（PostgreSQL 15 からは、public に作成できるのはデータベースの所有者だけです）。
データベースの所有者に GRANT CREATE ON SCHEMA public TO ユーザー; を実行してもらうか、ユーザーが所有するスキーマを作り、search_path の先頭にしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロールの search_path の設定（ALTER ROLE … SET search_path）が、データベースの設定（ALTER DATABASE … SET search_path）より優先されています。
ALTER ROLE ユーザー IN DATABASE データベース SET search_path = スキーマ; でこのデータベースでのロールの設定を直すか、ALTER ROLE ユーザー RESET search_path; でロールの設定を外してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続プーラーを通した接続では、新しいデータベースを作成できません（プーラーは、作ったばかりのデータベースにしばらく接続しません）。
データベースをサーバーで先に作成してから「作成」するか、プーラーを通さずにサーバーへ直接接続してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続先が接続文字列の options を受け付けませんでした。接続プーラー（pgbouncer など）は options を受け付けません。
options を外すか、プーラーを通さずにサーバーへ直接接続してください。ロールを指定するなら、そのロールで接続してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
このデータベースには、予定表のデータベースがすでにあります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
これらのテーブルは「%1」と記されていて、このプログラムの予定表のデータベース（「%2」）とは版が違います。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルは読み取り専用です。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmConfig</name>
    <message>
        <source>設定は保存していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースは作成していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スケジュールデータベースを指定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MDB Files (*.mdb)|*.mdb|All Files (*.*)|*.*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースを作成しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定したファイル名はすでに存在します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」はフルパスではないため、作成する場所が決まりません。
「参照」でファイルを選ぶか、フルパスを入力してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>パスに制御文字 (%1) が含まれています。
パスの欄を消してから、入力し直すか「参照」で選んでください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>値が整数ではありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色の値が範囲（-2147483648～2147483647）を超えています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>値が範囲（-32768～32767）を超えています。0、1、2 のいずれかを指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>値は 0、1、2 のいずれかでなければなりません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キーの「W」に続く 2 文字が列の番号になっていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>シフト JIS（コードページ 932）として読めないバイトがあります（%1, %2）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル env.ini に読み込めない行があります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>これらの行は読み飛ばし、その設定はそれまでの値のままにしました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存すると、画面の設定で env.ini が書き直されます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほかに %1 行あります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>改行（%1）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースが指定されていません。
新規の場合はファイル名（～.MDB）を入力し作成ボタンをクリックしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定内容は正常に保存されました。 次回起動時から反映されます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースを作成できませんでした。
%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーが動いていて接続できること、ユーザー名とパスワード、データベースを作成する権限があることを確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダーがあって書き込めることを確かめるか、「参照」で別の場所を指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字コードの変換表（ICU の %1）が使えません。(%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>env.ini はほかのユーザーが作ったシンボリックリンクなので、たどりませんでした。リンクを削除してから、もう一度お試しください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行が長すぎます（1 行 %1 文字まで）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」の欄には %2 文字までしか表示できません。値は読み込んだまま保持し、保存するとそのまま書き戻します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル env.ini に、画面の欄に入りきらない値があります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>これらの値は読み込んだまま変えずに保持しています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルを読み込めませんでした。
%1

%2

画面は既定の設定で開きます。ファイルのアクセス権と、ほかのプログラムが使っていないかを確かめてから、起動し直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起動時に設定ファイルを読み込めなかったため、画面にはその内容が表示されていません。
%1

保存すると、このファイルの内容は画面の設定で置き換えられ、元に戻せません。置き換えますか？

「いいえ」を選ぶと、ファイルも画面もそのままです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルは、この画面が読み込んだ後にほかのプログラムによって変更されています。
%1

保存すると、その変更は画面の設定で上書きされ、元に戻せません。上書きしますか？

「いいえ」を選ぶと、ファイルも画面もそのままです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続文字列にパスワードが含まれています。パスワードは env.ini に保存しません。
パスワードは ~/.pgpass かサービスファイル（~/.pg_service.conf）に書き、接続文字列からは削除してください。
どこにもなければ、接続するときに入力を求めます。

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバー %1 のデータベース「%2」に、ユーザー %3 として接続します。
パスワードを入力してください。入力したパスワードは保存しません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続文字列にデータベース名がありません。
postgresql://ユーザー名@ホスト名/データベース名 のように、作成するデータベースの名前も指定してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示する行数はメインプログラムが自動で決めるため、ここでは変更できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリックで設定箇所を表示：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>背景色：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>env.ini が通常のファイルではありません（名前付きパイプやデバイスなど）。開かずにおきました。
env.ini という名前のものを削除するか、通常のファイルに置き換えてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>env.ini が大きすぎます（%1 KB を超えています）。この画面が保存する env.ini は数 KB です。
別のファイルが置かれていないか確かめ、正しい env.ini に置き換えるか削除してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 行目「%2」：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>何も保存していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」の %2 は env.ini に保存できない文字です。
この文字を別の文字に置き換えてから、もう一度お試しください。

%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定「%1」が長すぎるため、env.ini に保存できません（1 行 %2 文字まで）。短くしてから、もう一度お試しください。

%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字 %1、背景 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、太字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」の設定のようですが、キーが「%2」と大文字・小文字や空白まで一致しないため読み込んでいません。キーを「%2」に直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先頭に UTF-16 のバイト順マークがあり、UTF-16 で保存されたファイルのようです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ほとんどの文字の間に NUL バイトがあり、UTF-16 で保存されたファイルか、テキストではないファイルのようです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル env.ini は、シフト JIS（コードページ 932）のテキストではありません。
%1

このファイルからは何も読み込まず、画面は既定の設定で開きます。シフト JIS で保存し直せば読み込めます。保存するときは、このファイルを置き換えてよいか確かめます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースは変更していません。ほかのプログラムの処理が終わってから、もう一度「作成」をクリックしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データベースは変更していません。サーバーとネットワークの状態を確かめてから、もう一度「作成」をクリックしてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>もう一度「作成」を押すと、このデータベースにテーブルを作成します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作成を取り消しました。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーに接続しています…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>テーブルを作成しています…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続文字列の target_session_attrs と、各サーバーの状態（プライマリーかスタンバイか）を確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サーバーの管理者に、上のメッセージを伝えて確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接続文字列の options の設定と、このユーザーがデータベースに接続できる権限を確かめてください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NUL バイト（0x00、␀ と表示）があります。設定の値には使えません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先頭に UTF-8 のバイト順マークがあり、UTF-8 で保存されたファイルのようです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ホームフォルダーが分からないため、自分用の設定フォルダー（~/.config/dravolin）に保存できません。環境変数 HOME にホームフォルダーをフルパスで設定してから、起動し直してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダー %1 に書き込めることを確かめてから、もう一度保存してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定を保存できませんでした。
%1

%2

%3

env.ini は元のままです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このプログラムのフォルダー「%1」の名前に UTF-8 として読めないバイトがあるため、そこにある設定ファイル env.ini を読むことも、そこに保存することもできません。
フォルダーの名前を UTF-8 の名前に変えるか、「--folder フォルダー」で設定のフォルダーを指定して起動し直してください。

何も読み込まず、何も保存せずに終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dravolin の表示と色の設定です。左はメイン画面の見本で、右の設定を変えるとすぐに見本に表れます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセルしています…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>作成を止めようとしましたが、サーバーとの処理がシステムかライブラリーの応答を待ったまま終わりません。
処理は応答があれば取り消され、データベースは作成しません。このプログラムを終了すると、処理も終わります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 型（P 型）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 型（D 型）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3 型（T 型）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 色覚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>標準</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高コントラスト（明るい背景）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高コントラスト（暗い背景）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色覚の多様性に配慮</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 の見え方で表示中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 とのコントラスト比 %2 : 1（読みにくい、%3 以上が目安）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 とのコントラスト比 %2 : 1（見分けにくい、%3 以上が目安）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色のファイルを読み込めませんでした。
%1

%2

画面の色は変えていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 は配色のファイルとして読めません。
%2

画面の色は変えていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を書き出せませんでした。
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コントラストの確認</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字は 4.5 : 1 以上、線は 3 : 1 以上が読みやすさの目安です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ／ %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>詳細部の文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ／ </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」の明るさを直す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コントラストを確認…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色の見え方</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>見本だけを、色覚の特性に合わせて描きます。設定の色は変わらず、保存しても同じです。次に起動するときは「通常」に戻ります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色 (*.colours)|*.colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を保存…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を読み込む…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を読み込む</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を書き出す…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配色を書き出す</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

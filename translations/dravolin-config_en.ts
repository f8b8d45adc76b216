<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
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
        <source>システムカラー: %1</source>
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
</context>
<context>
    <name>frmConfig</name>
    <message>
        <source>クリックで設定箇所を表示: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>背景色: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

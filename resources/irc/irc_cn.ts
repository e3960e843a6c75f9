<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TeacherIRCManager</name>
    <message>
        <source>irc server break</source>
        <translation>聊天服务断开</translation>
    </message>
    <message>
        <source>irc server connected</source>
        <translation>聊天服务连接成功</translation>
    </message>
    <message>
        <source>chat server is disconnect</source>
        <translation>聊天服务器断开</translation>
    </message>
</context>
<context>
    <name>CountDownDialog</name>
    <message>
        <source>Dialog</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>计时器</translation>
    </message>
    <message>
        <source>used:</source>
        <translation>常用：</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Error while set count down seconds.</source>
        <translation>倒计时错误。</translation>
    </message>
</context>
<context>
    <name>CountDownWidget</name>
    <message>
        <source>Timer</source>
        <translation>计时器</translation>
    </message>
</context>
</TS>

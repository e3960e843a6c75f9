<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ServersSelectDialog</name>
    <message><source>Dialog</source><translation>窗体</translation></message>
    <message><source>ChangeServer</source><translation>切换线路</translation></message>
    <message><source>Confirm</source><translation>确定</translation></message>
    <message><source>Change server to %1</source><translation>已切换到线路 %1</translation></message>
</context>
<context>
    <name>SettingList</name>
    <message><source>Media setting</source><translation>音视频设置</translation></message>
    <message><source>Handwriting tablet</source><translation>手写板设置</translation></message>
    <message><source>Change server</source><translation>切换线路</translation></message>
</context>
<context>
    <name>PublishManage</name>
    <message><source>Pull_Stream_Module</source><translation>推流模块</translation></message>
    <message><source>network exception!</source><translation>网络异常！</translation></message>
</context>
<context>
    <name>HandWriteDialog</name>
    <message><source>HandWrite</source><translation>手写板设置</translation></message>
    <message><source>WriteHand(Need drive)</source><translation>手写板（需要驱动支撑）</translation></message>
    <message><source>Start Pressure</source><translation>启用手写板压力感应</translation></message>
    <message><source>WriteHand+Mouse</source><translation>手写板+鼠标</translation></message>
    <message><source>Confirm</source><translation>确认</translation></message>
</context>
</TS>

@echo off
chcp 65001 >nul
cd /d "%~dp0"
rem Сайт, с которого скачивается обновление; тот же, что $Site в obnovit-programmu.ps1.
set "SITE=kvarelt.ru"
title Обновление программы — Кварелт соревнований по единоборствам (дзюдо)
echo.
echo    Кварелт соревнований по единоборствам (дзюдо)
echo    Обновление программы с сайта %SITE%
powershell -NoProfile -ExecutionPolicy Bypass -File "%~dp0obnovit-programmu.ps1" dzyudo "%~dp0."
echo.
pause
